#pragma once

// Student's t distribution, for the tests of slopes over time. The regularized incomplete beta
// function is evaluated by its continued fraction with the modified Lentz method (Press et al.,
// Numerical Recipes, 3rd ed., section 6.4, "betacf").

namespace studentt {

/// The regularized incomplete beta function I_x(a, b), for a, b > 0 and 0 <= x <= 1.
double incompleteBeta(double a, double b, double x);

/// P(T <= t) for T following Student's t distribution with df > 0 degrees of freedom.
double cdf(double t, double df);

/// The density of Student's t distribution with df > 0 degrees of freedom at t.
double density(double t, double df);

/// The t at which cdf(t, df) equals p, for 0 < p < 1 and df > 0; Newton's method, kept
/// inside a bisection bracket.
double quantile(double p, double df);

} // namespace studentt
