#include "printing/TextCapture.h"

#include "printing/JobFile.h"
#include "printing/PrintEngine.h"
#include "printing/TipoImpr.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

namespace pcp {

CapturaRelatorio::CapturaRelatorio(int linhasPorPagina, const QString& entrada)
    : anterior_(Hooks())
{
    auto& h = Hooks();
    const QString pasta = dir_.path();
    h.pastaTrabalhos = [pasta] { return pasta; };
    h.dialogoImpressao = [this, linhasPorPagina, entrada](TfoTipoImpr& d) {
        ++dialogos;
        d.rbTexto->setChecked(true);
        const int i = d.ComboBox1->findText(entrada);
        d.ComboBox1->setCurrentIndex(i);
        if (i >= 0) Q_EMIT d.ComboBox1->activated(i);
        d.MaskEdit1->setText(QString::number(linhasPorPagina));
        d.confirma();
    };
    // the printer the dialog offers is taken as it is
    h.dialogoImpressoraGrafica = [](QString&) { return true; };
    auto recebe = [this](const RelatorioTexto& job) {
        Trabalho t;
        t.destino = job.configuracao().cDestinoImpressao;
        t.titulo = job.cTituloRel();
        t.arquivo = job.arquivo();
        QFile f(t.arquivo);
        if (f.open(QIODevice::ReadOnly)) t.bytes = f.readAll();
        f.close();
        t.paginas = PaginasArquivoImpressao(t.arquivo, job.linhasDasPaginas());
        QFile::remove(t.arquivo);
        trabalhos.append(t);
    };
    h.visualizador = recebe;
    h.visualizaRelatorioTexto = recebe;
    h.exportaRelatorioExcel = recebe;
}

CapturaRelatorio::~CapturaRelatorio()
{
    Hooks() = anterior_;
}

QList<QStringList> CapturaRelatorio::paginas() const
{
    if (trabalhos.isEmpty()) return {};
    QList<QStringList> out = trabalhos.last().paginas;
    for (QStringList& p : out)
        for (QString& l : p) {
            qsizetype n = l.size();
            while (n > 0 && l.at(n - 1) == u' ') --n;
            l.truncate(n);
        }
    return out;
}

QString CapturaRelatorio::texto() const
{
    QStringList pages;
    for (const QStringList& p : paginas()) pages << p.join(u'\n');
    return pages.join(QStringLiteral("\f\n"));
}

} // namespace pcp
