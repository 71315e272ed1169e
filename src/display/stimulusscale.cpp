#include "stimulusscale.h"

#include <array>
#include <cmath>

namespace {

// The strengths of every grey level from the dimmest to white, worked out once, so that a
// grey level chosen for a wanted dB and the dB recorded for it are the very same number.
const std::array<double, BrightestGrey + 1> &decibelTable()
{
    static const std::array<double, BrightestGrey + 1> table = [] {
        std::array<double, BrightestGrey + 1> t{};
        for (int grey = DimmestGrey; grey <= BrightestGrey; ++grey)
            t[static_cast<size_t>(grey)] =
                10 * std::log10(ReferenceIncrement / spotIncrement(grey));
        return t;
    }();
    return table;
}

} // namespace

double greyLuminance(int grey)
{
    return WhiteLuminance * std::pow(grey / 255.0, ScreenGamma);
}

double spotIncrement(int grey)
{
    return greyLuminance(grey) - greyLuminance(BackgroundGrey);
}

double spotDecibels(int grey)
{
    return decibelTable()[static_cast<size_t>(grey)];
}

double brightestDecibels()
{
    return spotDecibels(BrightestGrey);
}

double dimmestDecibels()
{
    return spotDecibels(DimmestGrey);
}

int greyForDecibels(double wantedDb)
{
    // dB falls as the grey level rises: the first level from the dim end that reaches the
    // wanted strength is the dimmest one that does.
    for (int grey = DimmestGrey; grey < BrightestGrey; ++grey)
        if (spotDecibels(grey) <= wantedDb)
            return grey;
    return BrightestGrey;
}
