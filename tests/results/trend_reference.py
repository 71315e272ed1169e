#!/usr/bin/env python3
"""Reference figures for tst_thresholdtrend, computed apart from the program's code.

Run with any python3 (standard library only):  python3 tests/results/trend_reference.py

- Slope and intercept come from statistics.linear_regression; the slope's standard error from
  the inverse of the normal matrix X'X written with raw sums (s^2 * n / (n Sxx_raw - Sx^2)).
- Student's t CDF is the integral of the t density, Gamma((v+1)/2) / (sqrt(v pi) Gamma(v/2))
  * (1 + u^2/v)^(-(v+1)/2), taken by Simpson's rule from 0 to |t| on a fine grid and added to
  or taken from one half; the program instead uses the incomplete beta function's continued
  fraction. The 97.5 % quantile is found by bisection on this integral.
- Times are days / 365.25 from the first test.
"""

import functools
import math
import statistics

SIMPSON_STEPS = 20000  # even; the error (about 1e-13) is far below the printed digits


def t_density(u, v):
    c = math.exp(math.lgamma((v + 1) / 2) - math.lgamma(v / 2)) / math.sqrt(v * math.pi)
    return c * (1 + u * u / v) ** (-(v + 1) / 2)


def t_cdf(t, v):
    if t == 0:
        return 0.5
    a, b = 0.0, abs(t)
    h = (b - a) / SIMPSON_STEPS
    s = t_density(a, v) + t_density(b, v)
    for i in range(1, SIMPSON_STEPS):
        s += (4 if i % 2 else 2) * t_density(a + i * h, v)
    area = s * h / 3
    return 0.5 + area if t > 0 else 0.5 - area


@functools.lru_cache(maxsize=None)
def t_quantile(p, v):
    lo, hi = 0.0, 1.0
    while t_cdf(hi, v) < p:
        hi *= 2
    for _ in range(60):
        mid = (lo + hi) / 2
        if t_cdf(mid, v) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def fit(days, db):
    x = [d / 365.25 for d in days]
    n = len(x)
    slope, intercept = statistics.linear_regression(x, db)
    sse = sum((y - intercept - slope * xi) ** 2 for xi, y in zip(x, db))
    s2 = sse / (n - 2)
    sx = sum(x)
    sxx_raw = sum(xi * xi for xi in x)
    se = math.sqrt(s2 * n / (n * sxx_raw - sx * sx))
    t = slope / se
    p = t_cdf(t, n - 2)
    q = t_quantile(0.975, n - 2)
    return slope, intercept, se, p, slope - q * se, slope + q * se


# Rows of tst_thresholdtrend::fitLine_data: name, days, dB.
FITS = [
    ("five, every 120 days", [0, 120, 240, 360, 480], [30.0, 29.4, 28.9, 28.1, 27.6]),
    ("six, unequal spacing", [0, 35, 190, 420, 800, 830], [28, 28.5, 27, 26.5, 25, 26]),
    ("steep but noisy", [0, 180, 365, 550, 730], [30, 28, 29.5, 26.5, 27.5]),
    ("p just under 1 %", [0, 120, 240, 360, 480], [30, 29, 29.2, 27.8, 27.6]),
    ("p just over 1 %", [0, 120, 240, 360, 480], [30, 28.9, 29.3, 27.7, 27.6]),
    ("p between 1 % and 5 %", [0, 182, 365, 547, 730], [30, 28.5, 29, 27, 27.5]),
    ("significant but shallow", [0, 365, 730, 1096, 1461], [30, 29.2, 28.4, 27.6, 26.9]),
    ("ten, rising", [0, 100, 200, 300, 400, 500, 600, 700, 800, 900],
     [20, 21, 20.5, 22, 21.5, 23, 22, 23.5, 24, 23]),
    ("floor values as 11.2", [0, 120, 240, 360, 480], [20, 17, 14, 11.2, 11.2]),
]

# Locations of the series tests (tst_thresholdtrend::locationFit_data), each with the same fixed
# noise per usable test: falling 2 dB/year from 30 dB every 120 days, and on unequal days;
# falling 3 dB/year and back to 30 dB at the sixth test; falling 2.5 dB/year with the fifth
# test 1.5 dB high.
NOISE = [0.2, -0.2, 0.0, 0.2, -0.2, 0.1]
DAYS = [0, 120, 240, 360, 480, 600]
UNEQUAL_DAYS = [0, 20, 200, 230, 600, 610]


def falling(days, rate):
    return [30 + rate * d / 365.25 + e for d, e in zip(days, NOISE)]


DECLINE = falling(DAYS, -2)
UNEQUAL = falling(UNEQUAL_DAYS, -2)
BACK = falling(DAYS, -3)
BACK[5] = 30 + NOISE[5]
LATE = falling(DAYS, -2.5)
LATE[4] += 1.5
SERIES = [
    ("decline, five tests", DAYS[:5], DECLINE[:5]),
    ("decline, six tests", DAYS, DECLINE),
    ("unequal days, five tests", UNEQUAL_DAYS[:5], UNEQUAL[:5]),
    ("unequal days, six tests", UNEQUAL_DAYS, UNEQUAL),
    ("falls then back, five tests", DAYS[:5], BACK[:5]),
    ("falls then back, six tests", DAYS, BACK),
    ("late fall, five tests", DAYS[:5], LATE[:5]),
    ("late fall, six tests", DAYS, LATE),
    ("stable, six tests", DAYS, [30 + e for e in NOISE]),
]


def show(name, days, db):
    slope, intercept, se, p, low, high = fit(days, db)
    print(f'{name}: slope {slope:.12g} intercept {intercept:.12g} se {se:.12g} '
          f'p {p:.10g} ci [{low:.10g}, {high:.10g}]')


if __name__ == "__main__":
    for name, days, db in FITS:
        show(name, days, db)
    for name, days, db in SERIES:
        show(name, days, db)
    for p, v in [(0.975, 3), (0.975, 10), (0.99, 3)]:
        print(f"t quantile {p} df {v}: {t_quantile(p, v):.6f}")
