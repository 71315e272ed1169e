#pragma once

#include <QStringView>

// The strength of a threshold test's spot in decibels, worked out from its grey level alone.
// No screen is measured: the grey levels are taken to follow a plain power law of gamma 2.2
// (the sRGB rule without its linear foot), the screen's white is taken as 250 cd/m², and the
// decibels are attenuations below 3183 cd/m² (10 000 apostilbs), the reference of bowl
// perimeters. The figures are therefore estimates for this screen, not calibrated values.

/// Grey level of the test area during a threshold test: about 10 cd/m², the usual perimetric
/// background.
inline constexpr int BackgroundGrey = 59;
/// Grey level of the brightest spot, the screen's white.
inline constexpr int BrightestGrey = 255;
/// Grey level of the dimmest spot, one level above the background.
inline constexpr int DimmestGrey = BackgroundGrey + 1;
/// Luminance taken for the screen's white, in cd/m².
inline constexpr double WhiteLuminance = 250;
/// Exponent of the power law from grey level to luminance.
inline constexpr double ScreenGamma = 2.2;
/// Increment that is 0 dB, in cd/m² (10 000 apostilbs).
inline constexpr double ReferenceIncrement = 3183;

/// The text that stands for a sensitivity below what the brightest spot can measure.
inline constexpr QStringView BelowRangeText = u"<11";

/// Luminance of grey level grey (0 to 255) on the assumed screen, in cd/m².
double greyLuminance(int grey);

/// Luminance of a spot of grey level grey above the background, in cd/m²; 0 or less for a
/// grey level at or below the background's.
double spotIncrement(int grey);

/// Strength of a spot of grey level grey (DimmestGrey to BrightestGrey) in decibels:
/// 10·log10(ReferenceIncrement / increment). Smaller is brighter.
double spotDecibels(int grey);

/// dB of the brightest spot, the lower end of the range the screen can test (about 11.2 dB).
double brightestDecibels();

/// dB of the dimmest spot, the upper end of the range the screen can test (about 39.3 dB).
double dimmestDecibels();

/// Grey level of the spot for a wanted strength in dB: the dimmest grey level whose dB is at
/// most the wanted one, so that the spot is never weaker than asked; BrightestGrey when even
/// white is weaker, DimmestGrey when every spot is strong enough.
int greyForDecibels(double wantedDb);
