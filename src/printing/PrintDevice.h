#pragma once
// What a print job needs of the desktop: the system's printers, a graphic page on one of them and
// the small progress window of terminal-server jobs. The engine holds no widget or printer; the
// print dialog's library installs the desktop's device (InstalaImpressoraDesktop), and a run
// without one knows no printer.
#include "printing/PageBuffer.h"
#include "printing/PrintSettings.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace pcp {

class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual QStringList impressoras() const = 0;
    virtual QString impressoraPadrao() const = 0;
    // Draws one page of the buffer on the job's graphic printer, in its orientation and font; a
    // printer that cannot be opened raises PrintError.
    virtual void imprimePagina(const PageBuffer& pagina, int linhas, int colunas, const PrintSettings& configuracao,
                               const QString& documento) = 0;
    virtual void mostraProgresso(const QString& titulo) = 0;
    virtual void progresso(const QString& texto) = 0;
    virtual void fechaProgresso() = 0;
};

void InstalaDispositivoImpressao(std::shared_ptr<PrintDevice> d);
PrintDevice* DispositivoImpressao();

// The system's printers: the test hook when set, else the device's, else none.
QStringList ImpressorasSistema();

} // namespace pcp
