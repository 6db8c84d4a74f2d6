#pragma once
// Runs text reports into pages without a printer, for tests of any report screen.
//
//   CapturaRelatorio cap(66);          // the print dialog answers "VISUALIZAR", text mode
//   screen.imprime();                  // the report as the user would run it
//   QCOMPARE(cap.paginas().size(), 2);
//   QCOMPARE(cap.paginas()[0][2].left(20), "RELATORIO DE ...");
//
// While it lives, the print dialog is driven without showing (text mode, the given lines per
// page, the entry "VISUALIZAR", compression as the report preset it), job files go to a
// temporary folder, and every job handed to the viewer, the preview or the spreadsheet export is
// read back and kept. The previous hooks come back when it ends.
#include "printing/PrintSettings.h"
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace pcp {

class CapturaRelatorio {
public:
    explicit CapturaRelatorio(int linhasPorPagina = 66, const QString& entrada = QStringLiteral("VISUALIZAR"));
    ~CapturaRelatorio();
    CapturaRelatorio(const CapturaRelatorio&) = delete;
    CapturaRelatorio& operator=(const CapturaRelatorio&) = delete;

    struct Trabalho {
        QChar destino;
        QString titulo;           // the job's title at the hand-over
        QString arquivo;          // the job file (already removed)
        QByteArray bytes;         // the job file as written
        QList<QStringList> paginas;   // its pages as the job ended them, prefix removed, trailing blanks kept
    };
    QList<Trabalho> trabalhos;

    // Pages of the last job with trailing blanks removed from each line (empty when none ran).
    QList<QStringList> paginas() const;
    // The pages of the last job joined: lines by "\n", pages by "\f\n".
    QString texto() const;
    // The job folder in use.
    QString pasta() const { return dir_.path(); }
    // Number of times the print dialog was asked.
    int dialogos = 0;

private:
    QTemporaryDir dir_;
    PrintHooks anterior_;
};

} // namespace pcp
