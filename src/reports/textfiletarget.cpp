#include "reports/textfiletarget.h"

#include "common/safefile.h"

namespace kelvra {

namespace {
// Lines are gathered and handed to the file in pieces of this size, so a
// report of any length needs no more memory than this.
constexpr qsizetype kWriteChunk = 1024 * 1024;
// Room past a chunk for the line that fills it (most lines are far shorter).
constexpr qsizetype kLineRoom = 64 * 1024;
} // namespace

TextFileTarget::TextFileTarget(const QString& path) : path_(path), file_(path) {}

TextFileTarget::~TextFileTarget()
{
    if (open_)
        file_.cancelWriting();
}

bool TextFileTarget::Open()
{
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        return false;
    }
    open_ = true;
    pending_.resize(kWriteChunk + kLineRoom);
    used_ = 0;
    return true;
}

void TextFileTarget::WriteLine(const QString& line)
{
    WriteText(line);
}

void TextFileTarget::WriteText(QStringView line)
{
    if (!ok())
        return;
    // Encoded straight into the pending bytes: no buffer per line.
    const qsizetype most = line.size() * 3 + 1;
    if (used_ + most > pending_.size()) {
        if (used_ > 0 && !Flush())
            return;
        if (most > pending_.size())
            pending_.resize(most);
    }
    char* const begin = pending_.data();
    char* end = encoder_.appendToBuffer(begin + used_, line);
    *end++ = '\n';
    used_ = end - begin;
    if (used_ >= kWriteChunk)
        Flush();
}

bool TextFileTarget::ok() const
{
    return open_ && error_.isEmpty();
}

bool TextFileTarget::Flush()
{
    // A short write carries no reason; writing the rest brings the system's
    // (a full disk, a file too large).
    qsizetype done = 0;
    while (done < used_) {
        const qint64 n = file_.write(pending_.constData() + done, used_ - done);
        if (n <= 0) {
            error_ = file_.errorString();
            if (error_.isEmpty())
                error_ = QStringLiteral("the file could not be written");
            pending_.clear();
            used_ = 0;
            return false;
        }
        done += qsizetype(n);
    }
    written_ += done;
    used_ = 0;
    StartWriteBehind(file_, written_, &writebackFrom_);
    return true;
}

bool TextFileTarget::Commit()
{
    if (!open_)
        return false;
    if (!ok() || !Flush()) {
        file_.cancelWriting();
        file_.commit();
        open_ = false;
        return false;
    }
    open_ = false;
    if (!CommitSafely(file_)) {
        error_ = file_.errorString();
        if (error_.isEmpty())
            error_ = QStringLiteral("the file could not be completed");
        return false;
    }
    return true;
}

QString TextFileTarget::Error() const
{
    return error_;
}

} // namespace kelvra
