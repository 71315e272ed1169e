#include "studentt.h"

#include <algorithm>
#include <cmath>

namespace {

// The continued fraction of I_x(a, b), which converges fast for x < (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x)
{
    constexpr int MaxTerms = 300;
    constexpr double Epsilon = 1e-15;
    constexpr double Tiny = 1e-300;
    const double qab = a + b;
    const double qap = a + 1;
    const double qam = a - 1;
    double c = 1;
    double d = 1 - qab * x / qap;
    if (std::fabs(d) < Tiny)
        d = Tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= MaxTerms; ++m) {
        const int m2 = 2 * m;
        // The even step of the fraction, then the odd one.
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < Tiny)
            d = Tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < Tiny)
            c = Tiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < Tiny)
            d = Tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < Tiny)
            c = Tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < Epsilon)
            break;
    }
    return h;
}

} // namespace

namespace studentt {

double incompleteBeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    // The fraction is used where it converges fast; the other side by I_x(a,b) = 1 - I_1-x(b,a).
    if (x < (a + 1) / (a + b + 2))
        return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

double cdf(double t, double df)
{
    if (std::isinf(t))
        return t < 0 ? 0 : 1;
    // P(|T| >= |t|) = I_x(df/2, 1/2) with x = df / (df + t^2).
    const double tails = incompleteBeta(df / 2, 0.5, df / (df + t * t));
    return t < 0 ? tails / 2 : 1 - tails / 2;
}

double density(double t, double df)
{
    return std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2) -
                    0.5 * std::log(df * std::acos(-1.0)) - (df + 1) / 2 * std::log1p(t * t / df));
}

double quantile(double p, double df)
{
    double low = -1;
    double high = 1;
    while (cdf(low, df) > p)
        low *= 2;
    while (cdf(high, df) < p)
        high *= 2;
    // Newton's steps, each kept inside the bracket that the values so far have narrowed; a
    // step that would leave it halves the bracket instead.
    double t = (low + high) / 2;
    for (int i = 0; i < 200; ++i) {
        const double miss = cdf(t, df) - p;
        if (miss == 0)
            break;
        (miss < 0 ? low : high) = t;
        double next = t - miss / density(t, df);
        if (!(next > low && next < high))
            next = (low + high) / 2;
        const bool settled = std::fabs(next - t) <= 1e-14 * std::max(1.0, std::fabs(t));
        t = next;
        if (settled)
            break;
    }
    return t;
}

} // namespace studentt
