// A pipe-like device for reader tests: sequential, handing out its bytes at
// most `piece` at a time.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvra::test {

class SequentialDevice : public QIODevice {
public:
    explicit SequentialDevice(QByteArray data, qint64 piece = std::numeric_limits<qint64>::max())
        : data_(std::move(data)), piece_(piece)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        const qint64 n = std::min({max, piece_, data_.size() - at_});
        std::memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 piece_;
    qint64 at_ = 0;
};

} // namespace kelvra::test
