/*
 * Renders document pages on a worker thread that the first open starts and the destructor stops.
 * The worker waits on wake_ for a file to open or for queued page requests. Each open bumps
 * generation_ and clears the queue. Results travel back as queued calls into this object's thread,
 * and a result from an older generation is dropped there. lock_ guards stop_, generation_,
 * pendingFile_ and requests_, while document_ is touched only by the worker.
 */
#include "PreviewRenderer.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#ifdef QV_HAVE_POPPLER
#include <poppler-qt6.h>
#endif

#include "DialogTexts.h"

// posix_spawn is handed this so gs runs with the dialog's own environment.
extern char **environ;

namespace {

enum class Kind { kPDF, kPostScript, kImage, kOther };

// What the document is, from its first bytes (as CUPS types it) or, for an
// image, from what Qt can read.
Kind sKindOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Kind::kOther;
    // Only the first 1024 bytes are examined, so a "%PDF-" marker after a short leading header
    // still counts as PDF.
    const QByteArray head = f.read(1024);
    f.close();
    if (head.startsWith("%PDF") || head.indexOf("%PDF-") >= 0)
        return Kind::kPDF;
    // PostScript prefixes are tested before the Qt image check, so such files never reach the
    // image readers.
    if (head.startsWith("%!") || head.startsWith("\x04%!") || head.startsWith("\xc5\xd0\xd3\xc6"))
        return Kind::kPostScript;
    // A non-empty format name means some Qt image reader recognises the file.
    if (!QImageReader::imageFormat(file).isEmpty())
        return Kind::kImage;
    return Kind::kOther;
}

} // namespace

struct PreviewRenderer::Document {
    Kind kind = Kind::kOther;
#ifdef QV_HAVE_POPPLER
    std::unique_ptr<Poppler::Document> pdf;
#endif
    // QTemporaryDir removes its folder when destroyed, so dropping the Document also deletes gs's
    // PNG files.
    std::unique_ptr<QTemporaryDir> pngs; // gs's pages
    QStringList pngFiles;
    QString image;
};

PreviewRenderer::PreviewRenderer(QObject *parent) : QObject(parent) {}

// stop_ is set under the lock so the worker's wait predicate sees it. A page render already in
// progress finishes before join returns, while a gs run is cut short through superseded().
PreviewRenderer::~PreviewRenderer()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

// If two opens come before the worker wakes, only the last file is loaded. An empty file name
// still invalidates older results but starts no load.
void PreviewRenderer::open(const QString &file)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++generation_;
        pendingFile_ = file;
        requests_.clear();
    }
    if (!worker_.joinable())
        worker_ = std::thread([this] { run(); });
    wake_.notify_all();
}

// The page is tagged with the current generation; a request made before any open just waits in the
// queue until the next open clears it.
void PreviewRenderer::request(int page)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        requests_.emplace_back(generation_, page);
    }
    wake_.notify_all();
}

bool PreviewRenderer::superseded(int generation)
{
    std::lock_guard<std::mutex> hold(lock_);
    return stop_ || generation != generation_;
}

void PreviewRenderer::run()
{
    for (;;) {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate guards against spurious wakeups and notifications that arrive before the
        // worker is waiting.
        wake_.wait(hold, [this] { return stop_ || !pendingFile_.isEmpty() || !requests_.empty(); });
        if (stop_)
            break;
        // A pending file takes precedence over queued pages, so a new document loads before any
        // stale request is looked at.
        if (!pendingFile_.isEmpty()) {
            const QString file = pendingFile_;
            const int generation = generation_;
            pendingFile_.clear();
            hold.unlock();
            // The previous document is freed before loading starts, outside the lock, so open()
            // and request() never wait on it.
            document_.reset();
            int count = 0;
            QString reason;
            const bool loaded = load(file, generation, count, reason);
            // A load that was overtaken is discarded silently; the loop then picks up the newer
            // file.
            if (superseded(generation))
                continue;
            // The answer reaches this object in its own thread; none comes
            // once it is gone.
            QMetaObject::invokeMethod(
                this,
                [this, loaded, count, reason, generation] {
                    // A second check catches an open that arrived after the result was posted but
                    // before it was delivered.
                    if (generation != generation_)
                        return;
                    if (loaded)
                        emit opened(count);
                    else
                        emit failed(reason);
                },
                Qt::QueuedConnection);
            continue;
        }
        const auto [generation, page] = requests_.front();
        requests_.pop_front();
        // Requests made for an older document are skipped without rendering.
        if (generation != generation_)
            continue;
        hold.unlock();
        // Rendering runs unlocked so the dialog's thread can keep queueing requests.
        QImage image = render(page);
        QMetaObject::invokeMethod(
            this,
            [this, generation, page, image] {
                if (generation == generation_)
                    emit pageReady(page, image);
            },
            Qt::QueuedConnection);
    }
    document_.reset();
}

bool PreviewRenderer::load(const QString &file, int generation, int &pageCount, QString &reason)
{
    // The document is built aside and stored only on success, so after any failure document_ stays
    // null and render() returns null images.
    auto document = std::make_unique<Document>();
    document->kind = sKindOf(file);
    switch (document->kind) {
    case Kind::kPDF: {
#ifdef QV_HAVE_POPPLER
        // A damaged file is said in the pane; poppler's own lines on
        // standard error would only repeat it.
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
        document->pdf = Poppler::Document::load(file);
        if (!document->pdf) {
            reason = DialogText("The PDF file cannot be read.");
            return false;
        }
        if (document->pdf->isLocked()) {
            reason = DialogText("The PDF file is protected by a password.");
            return false;
        }
        document->pdf->setRenderHint(Poppler::Document::Antialiasing);
        document->pdf->setRenderHint(Poppler::Document::TextAntialiasing);
        pageCount = document->pdf->numPages();
        break;
#else
        reason = DialogText("This build of the dialog cannot preview PDF files.");
        return false;
#endif
    }
    case Kind::kPostScript: {
        const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
        if (gs.isEmpty()) {
            reason = DialogText("Ghostscript (gs) is needed to preview PostScript files.");
            return false;
        }
        document->pngs = std::make_unique<QTemporaryDir>();
        if (!document->pngs->isValid()) {
            reason = document->pngs->errorString();
            return false;
        }
        const QString folder = document->pngs->path();
        // Letter or A4 at this resolution is about kPageSize pixels high.
        const std::string program = gs.toStdString();
        // Six-digit zero padding keeps name order equal to page order: page-000010 sorts after
        // page-000009.
        const std::string output = "-sOutputFile=" + (folder + "/page-%06d.png").toStdString();
        // A name like "-x.ps" becomes "./-x.ps" so gs cannot read it as an option.
        const std::string input = (file.startsWith('-') ? "./" + file : file).toStdString();
        const std::string messages = (folder + "/messages.txt").toStdString();
        // At 48 dpi an A4 page's 11.69 in come to about 561 px and Letter's 11 in to 528 px.
        std::vector<std::string> argv{program, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                      "-r48", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", output, "-f", input};
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // gs's standard output and error both go to messages.txt, whose first line is quoted if gs
        // fails.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // A spawn failure is reported with the same text as a missing gs.
        if (spawned != 0) {
            reason = DialogText("Ghostscript (gs) is needed to preview PostScript files.");
            return false;
        }
        // gs is stopped when the document is no longer wanted.
        int status = 0;
        for (;;) {
            // Polling with WNOHANG every 20 ms lets superseded() be checked while gs runs; EINTR
            // keeps polling.
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR))
                break;
            if (superseded(generation)) {
                // After the kill, gs is reaped with a blocking wait so it does not linger as a
                // zombie. No reason is set, since the caller drops superseded results.
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        document->pngFiles = QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
        // Any abnormal or non-zero exit is a failure; up to 4096 bytes of the log are read and
        // only their first line is kept.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            QFile log(QString::fromStdString(messages));
            QString said;
            if (log.open(QIODevice::ReadOnly))
                said = QString::fromLocal8Bit(log.read(4096)).trimmed().section('\n', 0, 0);
            reason = DialogText("Ghostscript could not read the PostScript file.") +
                     (said.isEmpty() ? QString() : QStringLiteral(" (") + said + QStringLiteral(")"));
            return false;
        }
        // The page count is the number of PNG files gs wrote.
        pageCount = int(document->pngFiles.size());
        break;
    }
    case Kind::kImage:
        document->image = file;
        pageCount = 1;
        break;
    case Kind::kOther:
        // An existing file of an unknown kind and a missing or unreadable file get different
        // reasons.
        reason = QFile::exists(file) ? DialogText("There is no preview for this kind of document.")
                                     : DialogText("The document cannot be read.");
        return false;
    }
    // A PDF with no pages, or a gs run that wrote no PNGs, ends here.
    if (pageCount <= 0) {
        reason = DialogText("The document has no pages.");
        return false;
    }
    document_ = std::move(document);
    return true;
}

QImage PreviewRenderer::render(int page)
{
    if (!document_)
        return {};
    QImage image;
    switch (document_->kind) {
    case Kind::kPDF:
#ifdef QV_HAVE_POPPLER
        if (page >= 0 && page < document_->pdf->numPages())
            if (std::unique_ptr<Poppler::Page> p = document_->pdf->page(page)) {
                const QSizeF points = p->pageSizeF();
                const double longest = std::max(points.width(), points.height());
                // The dpi makes the longest side kPageSize pixels: an A4 page of 595×842 points
                // gets 560×72/842 ≈ 47.9 dpi, about 396×560 px. A page with no size falls back to
                // 72 dpi.
                const double dpi = longest > 0 ? kPageSize * 72.0 / longest : 72.0;
                image = p->renderToImage(dpi, dpi);
            }
#endif
        break;
    case Kind::kPostScript:
        if (page >= 0 && page < document_->pngFiles.size())
            image.load(document_->pngs->filePath(document_->pngFiles[page]));
        break;
    case Kind::kImage:
        if (page == 0) {
            QImageReader reader(document_->image);
            // Auto-transform applies the image's stored orientation before any scaling.
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Only larger images are shrunk, keeping their aspect: 4000×3000 becomes 560×420.
            // Smaller ones keep their own size.
            if (size.isValid() && std::max(size.width(), size.height()) > kPageSize)
                reader.setScaledSize(size.scaled(kPageSize, kPageSize, Qt::KeepAspectRatio));
            image = reader.read();
        }
        break;
    case Kind::kOther:
        break;
    }
    return image;
}
