#pragma once

#include "app/AboutU.h"
#include "app/Unit1.h"
#include "app/UnitGuide.h"
#include "display/markimage.h"
#include "display/testareawidget.h"
#include "results/ReportU.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRubberBand>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

/// The main window's controls and windows, found by their object names as a user finds them
/// by their captions. A test that looks for one that is not there stops at once with its name.
struct MainControls
{
    explicit MainControls(const TFormMain &form)
    {
        Panel1 = find<QFrame>(form, "Panel1");
        // The notice and about windows have an OK button of the same name: only the tool
        // bar's own children count.
        Button1 = find<QPushButton>(*Panel1, "Button1");
        CBoxSide = find<QComboBox>(*Panel1, "CBoxSide");
        CBoxRegion = find<QComboBox>(*Panel1, "CBoxRegion");
        CBoxRnum = find<QComboBox>(*Panel1, "CBoxRnum");
        CBoxSize = find<QComboBox>(*Panel1, "CBoxSize");
        CBoxInterval = find<QComboBox>(*Panel1, "CBoxInterval");
        CBoxMark = find<QComboBox>(*Panel1, "CBoxMark");
        Label1 = find<QLabel>(*Panel1, "Label1");
        Label2 = find<QLabel>(*Panel1, "Label2");
        Label4 = find<QLabel>(*Panel1, "Label4");
        Label5 = find<QLabel>(*Panel1, "Label5");
        ImgSample = find<QLabel>(*Panel1, "ImgSample");
        ImgMain = find<TestAreaWidget>(form, "ImgMain");
        ImgTarget = find<MarkImage>(form, "ImgTarget");
        StatusBar1 = find<QStatusBar>(form, "StatusBar1");
        Timer1 = find<QTimer>(form, "Timer1");
        BevelRange = find<QRubberBand>(form, "BevelRange");
        // The report window has a menu of its own with items of the same names.
        const QMenuBar &menu = *const_cast<TFormMain &>(form).menuBar();
        TextPrint = find<QAction>(menu, "TextPrint");
        PicturePrint = find<QAction>(menu, "PicturePrint");
        S1 = find<QAction>(menu, "S1");
        E1 = find<QAction>(menu, "E1");
        L1 = find<QAction>(menu, "L1");
        X1 = find<QAction>(menu, "X1");
        R1 = find<QAction>(menu, "R1");
        T1 = find<QAction>(menu, "T1");
        C1 = find<QAction>(menu, "C1");
        A1 = find<QAction>(menu, "A1");
        S2 = find<QAction>(menu, "S2");
        H2 = find<QAction>(menu, "H2");
        FormGuide = window<TFormGuide>(form);
        FormAbout = window<TFormAbout>(form);
        FormReport = window<TFormReport>(form);
    }

    QFrame *Panel1;
    QPushButton *Button1;
    QComboBox *CBoxSide;
    QComboBox *CBoxRegion;
    QComboBox *CBoxRnum;
    QComboBox *CBoxSize;
    QComboBox *CBoxInterval;
    QComboBox *CBoxMark;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *ImgSample;
    TestAreaWidget *ImgMain;
    MarkImage *ImgTarget;
    QStatusBar *StatusBar1;
    QTimer *Timer1;
    QRubberBand *BevelRange;
    QAction *TextPrint;
    QAction *PicturePrint;
    QAction *S1;
    QAction *E1;
    QAction *L1;
    QAction *X1;
    QAction *R1;
    QAction *T1;
    QAction *C1;
    QAction *A1;
    QAction *S2;
    QAction *H2;
    TFormGuide *FormGuide;
    TFormAbout *FormAbout;
    TFormReport *FormReport;

private:
    template <class T> static T *find(const QObject &parent, const char *name)
    {
        T *found = parent.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("%s has no %s named %s", qPrintable(parent.objectName()),
                   T::staticMetaObject.className(), name);
        return found;
    }

    template <class T> static T *window(const QObject &form)
    {
        T *found = form.findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
        if (!found)
            qFatal("the main window owns no %s", T::staticMetaObject.className());
        return found;
    }
};

/// The main window's controls, looked up anew: after a call that rebuilds nothing, the same.
inline MainControls ui(const TFormMain &form)
{
    return MainControls(form);
}

/// The pattern with another mark size, its grid unchanged.
inline TTestPattern withSize(TTestPattern pattern, int sizeIdx)
{
    pattern.SizeIdx = sizeIdx;
    return pattern;
}

/// Picks an item as the user does: the box changes and reports the choice.
inline void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

/// The tool bar's option box of that object name; null when there is none.
inline QComboBox *optionBox(const TFormMain &form, const QString &name)
{
    return ui(form).Panel1->findChild<QComboBox *>(name, Qt::FindDirectChildrenOnly);
}

/// How many cells of the grid are in the test range.
inline int checkedCells(const TFormMain &form)
{
    int n = 0;
    for (int c = 0; c < form.testPattern().R_num; ++c)
        for (int r = 0; r < form.testPattern().L_num; ++r)
            n += form.checkedTarget()[c][r];
    return n;
}

/// Shows the main window with its test area exactly area in size; false when the window did
/// not come up or would not take that size.
[[nodiscard]] inline bool showWithArea(TFormMain &form, const QSize &area)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.resize(form.size() + area - ui(form).ImgMain->size());
    return QTest::qWaitFor([&form, area] { return ui(form).ImgMain->size() == area; });
}
