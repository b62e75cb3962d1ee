// Renders a document's pages for the preview on a thread of its own, so that
// the dialog never waits for it: PDF through poppler-qt6, PostScript through
// Ghostscript (gs renders every page to PNG files in a temporary folder),
// and single images as they are.  The dialog's thread asks for pages; the
// answers arrive as signals in that thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class PreviewRenderer : public QObject {
    Q_OBJECT
public:
    explicit PreviewRenderer(QObject *parent = nullptr);
    // Stops the work (a running gs is killed) and waits for the thread.
    ~PreviewRenderer() override;

    // Starts reading file in the background; opened or failed follows.  A
    // document opened before is dropped, with the pages asked for it.
    void open(const QString &file);
    // Asks for page (from 0) of the open document; pageReady follows.
    void request(int page);

    // The longest side of a rendered page, in pixels.
    static constexpr int kPageSize = 560;

signals:
    void opened(int pageCount);
    void failed(const QString &reason);
    void pageReady(int page, const QImage &image);

private:
    struct Document;
    void run();
    // Reads the document of generation; false (with the reason) when it
    // cannot be previewed.
    bool load(const QString &file, int generation, int &pageCount, QString &reason);
    QImage render(int page);
    // True when the worker should give up what it does (a new document, or
    // the renderer is going away).
    bool superseded(int generation);

    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    int generation_ = 0;      // of the newest open
    QString pendingFile_;     // to open; empty when none waits
    std::deque<std::pair<int, int>> requests_; // generation, page
    std::unique_ptr<Document> document_;       // the worker's only
    std::thread worker_;
};
