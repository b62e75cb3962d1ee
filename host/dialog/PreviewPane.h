// The Preview pane: the document's sheets as they will print (pages per
// sheet and their order, orientation, the page list, odd or even sheets,
// reverse order), one at a time with Previous and Next.  Colours are as the
// renderers give them, not as the printer's profiles make them.  Nothing is
// read or rendered until the pane is shown.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

#include "PreviewLayout.h"

class QLabel;
class QPushButton;
class PreviewRenderer;
class PreviewSheetView;

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);
    ~PreviewPane() override;

    // The document and its layout; the pane starts rendering the first time
    // it is shown after the document changed.
    void setDocument(const QString &file);
    void setLayout(const PreviewLayout &layout);
    // Starts reading the document when it has not been yet.
    void refresh();

    // The sheets (empty until the document is read), the one shown (from 0)
    // and its pages.
    const std::vector<PreviewSheet> &sheets() const { return sheets_; }
    int currentSheet() const { return current_; }
    const PreviewLayout &layout() const { return layout_; }
    // The page's rendered image (null until it arrives).
    QImage pageImage(int page) const;
    // The line under the sheet: where it is, what is being done, or why there
    // is no preview.
    QString message() const;
    QPushButton *previousButton() const { return previous_; }
    QPushButton *nextButton() const { return next_; }
    QWidget *sheetView() const;
    // True when the document was read (or could not be) and every page of the
    // shown sheet is drawn.
    bool settled() const;
    // Waits (running the event loop) until settled, at most ms; for the
    // screenshot option and tests.
    bool waitUntilSettled(int ms);

public slots:
    void showSheet(int index);

signals:
    void settledChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layOut();
    void requestPages();
    void updateLine();

    PreviewRenderer *renderer_ = nullptr;
    PreviewSheetView *view_ = nullptr;
    QLabel *line_ = nullptr;
    QPushButton *previous_ = nullptr;
    QPushButton *next_ = nullptr;
    QString file_;
    bool started_ = false;   // the renderer was given file_
    bool opened_ = false;
    QString failure_;
    int pageCount_ = 0;
    PreviewLayout layout_;
    std::vector<PreviewSheet> sheets_;
    int current_ = 0;
    std::map<int, QImage> pages_;
    std::set<int> asked_;
};
