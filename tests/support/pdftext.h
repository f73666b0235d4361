#pragma once
// A produced PDF read back as text (poppler-utils' pdftotext), and texts
// that must come in a given order within it.
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

QString PdfText(const QString &pdf);
// Spaces do not count: pdftotext guesses them from the gaps between glyphs.
::testing::AssertionResult InOrder(const QString &extracted, const QStringList &wantedTexts);
