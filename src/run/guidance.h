#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// Lines of the first guidance step (distance calibration) for the tested eye's name.
QStringList step1Lines(const QString &eye);

/// Lines of the second guidance step (instructions) for the tested and the other eye's names.
QStringList step2Lines(const QString &eye, const QString &otherEye);

/// Where the window of a guidance step stands.
enum class StepPlace
{
    TopLeft,       ///< the screen's top-left corner
    WorkAreaCentre ///< centred on the desktop work area
};

/// One guidance step: the window's caption, its lines and its place.
struct GuidanceStep
{
    QString caption;
    QStringList lines;
    StepPlace place;
};

/// The guidance steps before the marks start, in order, for the tested and the other eye.
QList<GuidanceStep> guidanceSteps(const QString &eye, const QString &otherEye);
