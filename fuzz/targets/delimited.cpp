// The delimited import reader over any bytes, read to the end.
#include "fuzzsupport.h"

#include "exchange/delimitedreader.h"

#include <QBuffer>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = kelvra::fuzz::Bytes(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    kelvra::DelimitedReader reader(device, 28);
    if (!reader.Start())
        return 0;
    std::vector<QString> values;
    while (reader.ReadLine(values)) {
        if (values.size() > 28)
            std::abort();
    }
    return 0;
}
