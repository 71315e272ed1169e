#pragma once

#include "targetmask.h"

#include <QString>
#include <QStringList>

#include <random>

/// Queue entry of a grid cell: column and row, each right-aligned in 4 characters ("%4d%4d").
QString queueEntry(int column, int row);

/// Reads a queue entry back: column from characters 1-4, row from 5-8. False if malformed.
bool parseQueueEntry(const QString &entry, int *column, int *row);

/// The candidates: the entry of every cell of the test range, row by row, left to right.
QStringList candidateEntries(const TargetMask &mask, int columns, int rows);

/// Moves every candidate into the queue in a uniformly random order, emptying the candidates.
void ShufflePoints(QStringList &candidates, QStringList &queue, std::mt19937 &random);

/// Copies every candidate into the queue in order, then empties the candidates.
void CopyPointsInOrder(QStringList &candidates, QStringList &queue);
