#pragma once

#include <QString>
#include <QStringList>

/// Lines of the first guidance step (distance calibration) for the tested eye's name.
QStringList step1Lines(const QString &eye);

/// Lines of the second guidance step (instructions) for the tested and the other eye's names.
QStringList step2Lines(const QString &eye, const QString &otherEye);
