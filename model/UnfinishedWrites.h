#pragma once

#include <QString>
#include <QStringList>

// A write killed between naming its file and the rename leaves that file behind. Removes those beside the
// named targets in folder ("?" stands for any one character of a target's name), but only where the
// leftover is surely a stale copy: a regular file of that exact name, complete text (ending with its line
// end), and not newer than the target itself, which a later save has written. A leftover newer than its
// target may hold the last save that did not reach it, and stays. Only while no write of ours can be under
// way: at start, with the data folder locked.
void removeUnfinishedWrites(const QString &folder, const QStringList &targets);
