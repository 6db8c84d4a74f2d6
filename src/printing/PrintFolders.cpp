#include "printing/PrintFolders.h"

#include "core/Parametros.h"
#include "core/RunState.h"
#include "printing/PrintDevice.h"
#include "printing/PrintPaths.h"
#include "printing/PrintSettings.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace pcp {

namespace {

// The branch parameter DirImpTmp from the parameter cache that the menu filled for the branch.
QString parametroDirImpTmp()
{
    const QVector<Parametro>* cache = jmParametros();
    if (!cache) return {};
    for (const Parametro& p : *cache)
        if (p.NomeParametro == u"DirImpTmp") return p.ValorStr.trimmed();
    return {};
}

} // namespace

void LeDiretoriosImpressao()
{
    auto& run = Run();
    auto& ps = Print();
    const QString iniInstalacao = QDir(printpaths::pastaInstalacao()).filePath(QStringLiteral("ConfigQuarvo.ini"));
    const QString iniPrograma = QDir(printpaths::pastaPrograma()).filePath(QStringLiteral("ConfigQuarvo.ini"));

    run.cDirImpTmp = printpaths::comBarra(
        printpaths::leIni(iniInstalacao, QStringLiteral("DirImpTmp"), QStringLiteral("Dir"), printpaths::pastaTrabalhos()));
    if (Hooks().pastaTrabalhos) run.cDirImpTmp = printpaths::comBarra(Hooks().pastaTrabalhos());
    run.cDirImpTmpTS = printpaths::leIni(iniPrograma, QStringLiteral("DirImpTmpTS"), QStringLiteral("Dir"), QString());

    QString unidade = Hooks().parametroDirImpTmp ? Hooks().parametroDirImpTmp() : parametroDirImpTmp();
    if (!run.cDirImpTmpTS.isEmpty()) unidade = run.cDirImpTmpTS;
    if (unidade.isEmpty()) unidade = QStringLiteral("C");
    ps.cUnidadeClienteTS = unidade;
}

QString ImpressoraAtual()
{
    const QString escolhida = Print().cImpressoraGrafica;
    const QStringList nomes = ImpressorasSistema();
    if (!escolhida.isEmpty() && nomes.contains(escolhida)) return escolhida;
    if (Hooks().impressorasSistema) return nomes.value(0);
    const QString padrao = DispositivoImpressao() ? DispositivoImpressao()->impressoraPadrao() : QString();
    return padrao.isEmpty() ? nomes.value(0) : padrao;
}

QString AlvoImpressora(const QString& nome)
{
    const int on = nome.indexOf(QStringLiteral(" on "));
    if (on < 0) return nome;
    QString alvo = nome.mid(on + 4, 50);
    alvo.remove(u':');
    return alvo;
}

namespace {

bool leLinhas(const QString& arquivo, QStringList& linhas)
{
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString l = in.readLine();
        if (!l.trimmed().isEmpty()) linhas << l.trimmed();
    }
    return true;
}

} // namespace

QList<EntradaImpressora> EntradasImpressora()
{
    QList<EntradaImpressora> out;
    QStringList linhas;
    const QString raiz = QDir(printpaths::raizPrinters()).filePath(QStringLiteral("Printers.txt"));
    const QString dados = Run().cDirDados.isEmpty()
        ? QString() : QDir(Run().cDirDados).filePath(QStringLiteral("Printers.txt"));
    if (leLinhas(raiz, linhas) || (!dados.isEmpty() && leLinhas(dados, linhas))) {
        for (const QString& l : std::as_const(linhas)) out.append({l, l});
    } else {
        const QStringList nomes = ImpressorasSistema();
        for (const QString& n : nomes) out.append({n, AlvoImpressora(n)});
    }
    for (const char16_t* fixa : {u"LPT1", u"BROWSER", u"EXCEL", u"VISUALIZAR"}) {
        const QString t = QString::fromUtf16(fixa);
        out.append({t, t});
    }
    return out;
}

QString PastaClienteTS()
{
    return printpaths::pastaCliente();
}

} // namespace pcp
