// The order file load on any file, with a fixed clock: no crash, and every order it takes is at least a row high.
#include "DateTime.h"
#include "FuzzInput.h"
#include "OrderFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file("ORDERS.INI");
    Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30));
    TDateTime axisStart = DateTime::encode(2026, 12, 14);
    for (const int filter : {0, 1, 2}) {
        OrderFile::load(file.write(data, size), filter, axisStart, [](const TActionPanel::Values &v) {
            fuzzCheck(v.left == 1);
            fuzzCheck(v.height >= 79);
        });
    }
    return 0;
}
