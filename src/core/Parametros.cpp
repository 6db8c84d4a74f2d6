#include "core/Parametros.h"
#include "platform/db/PastaPrivada.h"
#include "core/RunState.h"
#include "platform/db/Query.h"
#include "platform/sys/Ini.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pcp {

using pcp::db::Database;
using pcp::db::DbError;
using pcp::db::FieldKind;

const pcp::db::TableDef& ParametrosEmpresaDef()
{
    static const pcp::db::TableDef t = [] {
        pcp::db::TableDef d(QStringLiteral("ParametrosEmpresa"));
        d.add(QStringLiteral("Filial"), FieldKind::Integer, 0, true);
        d.add(QStringLiteral("CodParametro"), FieldKind::Integer, 0, true);
        d.str(QStringLiteral("DescParametro"), 255);
        d.str(QStringLiteral("NomeParametro"), 40);
        d.str(QStringLiteral("ValorStr"), 255);
        d.flt(QStringLiteral("ValorNumerico"));
        d.add(QStringLiteral("ValorWide"), FieldKind::Memo);
        d.add(QStringLiteral("ValorOleObject"), FieldKind::Blob);
        d.boolean(QStringLiteral("ValorBoolean"));
        d.date(QStringLiteral("DataCadastro"));
        d.date(QStringLiteral("DataManutencao"));
        d.key({QStringLiteral("Filial"), QStringLiteral("CodParametro")});
        d.index(QStringLiteral("Nome"), {QStringLiteral("Filial"), QStringLiteral("NomeParametro")});
        return d;
    }();
    return t;
}

namespace {

struct Cache {
    bool present = false;
    QString connection;   // database the rows came from
    QString filial;       // branch they belong to ("-ZERO-": all)
    QVector<Parametro> rows;
};
Cache& cache()
{
    static Cache c;
    return c;
}

const Parametro* findParametro(const QVector<Parametro>& rows, const QString& nome)
{
    for (const Parametro& p : rows)
        if (p.NomeParametro == nome) return &p;
    return nullptr;
}

const Parametro* findParametro(const QString& nome)
{
    return findParametro(cache().rows, nome);
}

} // namespace

void AbreParametros(Database& db, const QString& filial)
{
    Cache& c = cache();
    if (c.present && c.connection == db.connectionName() && c.filial == filial) return;
    c = Cache{};
    try {
        // Paradox gave the rows in key order; the first of two rows of one name is the one kept.
        pcp::db::Query qrParametros(db);
        QString sql = QStringLiteral("SELECT CodParametro, DescParametro, NomeParametro, ValorStr, ValorNumerico, "
                                     "ValorWide, ValorOleObject, ValorBoolean FROM ParametrosEmpresa");
        if (filial != u"-ZERO-") {
            bool ok = false;
            const int f = filial.trimmed().toInt(&ok);
            if (!ok) throw DbError(QStringLiteral("Filial inválida: \"%1\"").arg(filial));
            sql += QStringLiteral(" WHERE Filial = :filial");
            qrParametros.SetSQL(sql + QStringLiteral(" ORDER BY Filial, CodParametro"));
            qrParametros.SetParam(QStringLiteral("filial"), f);
        } else {
            qrParametros.SetSQL(sql + QStringLiteral(" ORDER BY Filial, CodParametro"));
        }
        qrParametros.SetUniDirectional(true);
        qrParametros.Open();
        QVector<Parametro> rows;
        for (; !qrParametros.Eof(); qrParametros.Next()) {
            Parametro p;
            p.CodParametro = qrParametros.FieldByName(QStringLiteral("CodParametro")).AsInteger();
            p.DescParametro = qrParametros.FieldByName(QStringLiteral("DescParametro")).AsString();
            p.NomeParametro = qrParametros.FieldByName(QStringLiteral("NomeParametro")).AsString();
            p.ValorStr = qrParametros.FieldByName(QStringLiteral("ValorStr")).AsString();
            p.ValorNumerico = qrParametros.FieldByName(QStringLiteral("ValorNumerico")).AsFloat();
            p.ValorWide = qrParametros.FieldByName(QStringLiteral("ValorWide")).AsString();
            p.ValorOleObject = qrParametros.FieldByName(QStringLiteral("ValorOleObject")).AsBytes();
            p.ValorBoolean = qrParametros.FieldByName(QStringLiteral("ValorBoolean")).AsBoolean();
            rows.append(p);
        }
        qrParametros.Close();
        c.rows = std::move(rows);
        c.connection = db.connectionName();
        c.filial = filial;
        c.present = true;
    } catch (const std::exception& e) {
        c = Cache{};
        throw Falha(QStringLiteral("Erro na abertura da sessão de parametros : ") + QString::fromUtf8(e.what()));
    }
}

bool ParametroBoolean(Database& db, const QString& filial, const QString& nome)
{
    AbreParametros(db, filial);
    const Parametro* p = findParametro(nome);
    return p && p->ValorBoolean;
}

QString ParametroTexto(Database& db, const QString& filial, const QString& nome)
{
    AbreParametros(db, filial);
    const Parametro* p = findParametro(nome);
    return p ? p->ValorStr : QString();
}

void LiberaParametros()
{
    cache() = Cache{};
}

const QVector<Parametro>* jmParametros()
{
    return cache().present ? &cache().rows : nullptr;
}

void GravaParametro(Database& db, const QString& dirDados, const QString& filial, const QString& nome, int numero,
                    const QString& valorBoolean, int valorNumerico, const QString& valorTexto)
{
    Q_UNUSED(dirDados);   // the table lives in the company database, not in a file of the folder
    QString sql;
    try {
        bool ok = false;
        const int f = filial.trimmed().toInt(&ok);
        if (!ok) throw DbError(QStringLiteral("Filial inválida: \"%1\"").arg(filial));
        if (!db.tableDef(ParametrosEmpresaDef().name)) db.declare(ParametrosEmpresaDef());
        const bool b = valorBoolean.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        sql = QStringLiteral("SELECT COUNT(*) FROM ParametrosEmpresa WHERE Filial = ? AND NomeParametro = ?");
        const int n = db.scalar(sql, {f, nome}).toInt();
        pcp::db::Transaction tr(db);
        if (n > 0) {
            sql = QStringLiteral("UPDATE ParametrosEmpresa SET Filial = ?, CodParametro = ?, DescParametro = ?, "
                                 "NomeParametro = ?, ValorStr = ?, ValorNumerico = ?, ValorBoolean = ? "
                                 "WHERE Filial = ? AND NomeParametro = ?");
            db.exec(sql, {f, numero, nome, nome, valorTexto, double(valorNumerico),
                          db.toStorage(FieldKind::Boolean, b), f, nome});
        } else {
            sql = QStringLiteral("INSERT INTO ParametrosEmpresa (Filial, CodParametro, DescParametro, NomeParametro, "
                                 "ValorStr, ValorNumerico, ValorBoolean) VALUES (?, ?, ?, ?, ?, ?, ?)");
            db.exec(sql, {f, numero, nome, nome, valorTexto, double(valorNumerico), db.toStorage(FieldKind::Boolean, b)});
        }
        tr.commit();
    } catch (const std::exception& e) {
        throw Falha(QStringLiteral("Erro na atualização da tabela de parametros ") + QString::fromUtf8(e.what())
                    + QStringLiteral("\r\n") + sql);
    }
}

ParametrosSuite& Suite()
{
    static ParametrosSuite s;
    return s;
}

const QVector<ParametroSuiteDef>& parametrosDasTelas()
{
    static const QVector<ParametroSuiteDef> defs{
        {"PermiteExcluirProdutos", 'B', "o botão \"Excluir\" do cadastro de produtos"},
        {"PermiteInatvProdSaldo", 'B', "inativar no cadastro de produtos um produto com saldo em estoque"},
        {"PermiteCadProdMesmaRef", 'B', "gravar dois produtos com a mesma referência"},
        {"NaoAtualizaSaldoProdAltProd", 'B', "não atualizar os saldos do produto ao alterá-lo no cadastro"},
        {"CopiaClassFiscCadNovoProduto", 'B', "o produto novo herda a classificação fiscal do último gravado"},
        {"ClonarFichaTecnicaNaGravacao", 'B', "copiar a ficha técnica gravada para as outras empresas"},
        {"TransportaObsItensPedidoParaNf", 'B', "levar as observações dos itens do pedido para a nota (o programa o liga)"},
    };
    return defs;
}

const QVector<ParametroSuiteDef>& parametrosSuite()
{
    // A default applies when the text read is empty. The database password of the suite's
    // Firebird link (FirebirdSenhaBase) is not copied: no secret is kept in the run state.
    static const QVector<ParametroSuiteDef> defs{
        {"ControlarTempoDeLogoff", 'B', ""},
        {"TempoLogoff", 'T', ""},
        {"ValorPedAtacado", 'T', "0"},
        {"ModeloImpPedido", 'T', ""},
        {"UsaTransfEntreEmpresas", 'B', ""},
        {"ExclDupliAposClonar", 'B', ""},
        {"LerValorFatCfopItens", 'B', ""},
        {"BaseCalcVlrAproxImposto", 'T', "Tabela IBPT"},
        {"GravacaoItensOS", 'T', ""},
        {"DataBloqCadDplAditivoInicial", 'T', ""},
        {"DataBloqCadDplAditivoFinal", 'T', ""},
        {"CodigoVendedorPadraoClifor", 'T', ""},
        {"PercPadraoImpAproximado", 'T', "0"},
        {"PercPadraoImpAproximadoMob", 'T', "0"},
        {"BaseCalcPisCofinsImp", 'T', "Normal"},
        {"TipoEmiteBoletosAposNfe", 'T', ""},
        {"CfopIncNFSe", 'T', ""},
        {"HistIncNFSe", 'T', ""},
        {"ObrigaPreencheCpfCupomValor", 'T', ""},
        {"ObrigaPreencheCpfCupom", 'B', ""},
        {"MovSimplesFatLerUltCup", 'B', ""},
        {"PermAltBenefVenda", 'B', ""},
        {"LevaOsEntBenefSai", 'B', ""},
        {"VlrMinimoInssNfServ", 'A', "29,00"},
        {"AplicativoPadraoArquivosTmpTxt", 'T', ""},
        {"ImprimirObsEnderecoEntregaSelPedido", 'B', ""},
        {"ModeloRankingEstFaturamento", 'T', ""},
        {"NomeQuimicoResponsavel", 'T', ""},
        {"DataEntSaiPorProducao", 'T', ""},
        {"LinkConsCnpjSitCadFinanc", 'T', "https://www.serasaexperian.com.br/"},
        {"ClonarNfCampoTipoNota", 'T', ""},
        {"TipoFretePadraoFat", 'T', ""},
        {"EspecieFreteTranspFAT", 'T', ""},
        {"MarcaFreteTranspFAT", 'T', ""},
        {"HoraEmissaoNaGravNotaFAT", 'B', ""},
        {"DataEmissaoNaGravNotaFAT", 'B', ""},
        {"CfopItemPorTipoProdutoSped_Fat", 'B', ""},
        {"CfopItemPorTipoProdutoSped_Pedido", 'B', ""},
        {"CampoEstPromaCustoCalcIcmsStRetAnt", 'T', "ULTIMOCUST"},
        {"ModoCalcIcmsRetAntSt", 'T', "PADRÃO - MVA"},
        {"RespeitarVctoEscolhidoNoPedido", 'B', ""},
        {"IntegrarTecRovoVive", 'B', ""},
        {"CodHistoricoBaixaDuplicata", 'T', ""},
        {"ExibeMsgConceitoCliforCupom", 'B', ""},
        {"LancamentoUnicoDebRetBancoContabil", 'B', ""},
        {"NaoLancaCliforContaContabil", 'B', ""},
        {"GuardaModeloIncNfEscrita", 'B', ""},
        {"AvisarDataExpiracaoCartaSuspIPI", 'B', ""},
        {"NumDiasValidadeCartaSuspensaoIPI", 'T', ""},
        {"NumeroDiasExpiraCartaSuspIpiMostrarAviso", 'T', ""},
        {"CodigoTranspPadraoFat", 'T', ""},
        {"DirBaseLctoContabil", 'T', ""},
        {"ObrigaSelNegocioBaixaDpl", 'B', ""},
        {"ObrigaSelNegocioMovEstq", 'B', ""},
        {"ObrigaSelNegocioMovEscFiscal", 'B', ""},
        {"ObrigaSelNegocioMovFatura", 'B', ""},
        {"AtzQtdFisEstpromaNaAtzSaldoEstq", 'B', ""},
        {"RedIcmsJogaBaseOutros", 'B', ""},
        {"PermSelListaPrecoPorCliente1a10", 'B', ""},
        {"SomaPesoBrutoAutoPedido", 'B', ""},
        {"SomaPesoLiqAutoPedido", 'B', ""},
        {"LimpaCampoPesquisaProdutoIncItemNf", 'B', ""},
        {"ConverterParaLitros", 'B', ""},
        {"PreencheDadosMedicamentosFaturamentoNfe", 'B', ""},
        {"PreencheDadosVeicFaturamentoNfe", 'B', ""},
        {"HabilitaClonagemNotas", 'B', ""},
        {"ArredondaPrecoUnItemMob", 'B', ""},
        {"NumeroPedidoPorVendedor", 'B', ""},
        {"AcertaCfopAutoST", 'B', ""},
        {"UsarFormulaNoPedidoPCP", 'B', ""},
        {"IcmsStRet60_InformaObsItem", 'B', ""},
        {"PermiteIncDplVenctoInfDtAditivo", 'B', ""},
        {"ObrigarGravDuplNotaFiscal", 'B', ""},
        {"GravaPrecoCliFat", 'B', ""},
        {"ExibeOpcAnularNFS", 'B', ""},
        {"GeraPedAutomaticoNfOrigemBenef", 'B', ""},
        {"CadCliforMarcaRevendaAutomaticamente", 'B', ""},
        {"VerificaLctosDuplicadosNfEstoque", 'B', ""},
        {"ImpedeLctosDuplicadosNfEstoque", 'B', ""},
        {"GuardaHistoricoProxBaixa", 'B', ""},
        {"GuardaContraPartCtbProxBaixa", 'B', ""},
        {"GuardaCodNegocioCtbProxBaixa", 'B', ""},
        {"GuardaFormaPgtoProxBaixa", 'B', ""},
        {"NGeraCtbCredDebIcmsNfEscrita", 'B', ""},
        {"NGeraCtbCredDebIcmsNfEstoque", 'B', ""},
        {"PercToleraPercContImportFCI", 'A', "5,00"},
        {"FirebirdEnderecoBase", 'T', ""},
        {"FirebirdUsuarioBase", 'T', ""},
        {"LinkDownProgWebFactoring", 'T', ""},
        {"ListaAtzLojaVirtual", 'T', "Lista1"},
        {"CtaCtbEmiContratoVLRDiferencial", 'T', "0"},
        {"CtaCtbEmiContratoVLRTxCob", 'T', "0"},
        {"CtaCtbEmiContratoVLRIof", 'T', "0"},
        {"CtaCtbEmiContratoVLRIofCompl", 'T', "0"},
    };
    return defs;
}

namespace {

bool hasDigit(const QString& s)
{
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

QString defaultTextViewer()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return p.isEmpty() ? QStringLiteral("/usr/bin/xdg-open") : p;
}

// Step 3 on the rows read: false, with the failure, when an amount could not be converted (the
// rest of the load is skipped).
bool loadSuiteParameters(const QVector<Parametro>& rows, ParametrosSuite& s, std::vector<Falha>& falhas)
{
    for (const ParametroSuiteDef& d : parametrosSuite()) {
        const QString nome = QString::fromUtf8(d.nome);
        const Parametro* p = findParametro(rows, nome);
        if (d.tipo == 'B') {
            s.booleans.insert(nome, p && p->ValorBoolean);
            continue;
        }
        QString v = p ? p->ValorStr : QString();
        if (v.isEmpty()) v = QString::fromUtf8(d.padrao);
        if (nome == u"ValorPedAtacado") {
            if (!Currency::fromText(v)) v = QStringLiteral("0");
        } else if (nome == u"DataEntSaiPorProducao") {
            v = v.left(1);
        } else if (nome == u"AplicativoPadraoArquivosTmpTxt") {
            if (v.isEmpty()) v = defaultTextViewer();
            if (!QFileInfo::exists(v)) v = defaultTextViewer();
        } else if (d.tipo == 'A') {
            if (nome == u"PercToleraPercContImportFCI" && !hasDigit(v)) v = QString::fromUtf8(d.padrao);
            const auto amount = Currency::fromText(v);
            if (!amount) {
                falhas.emplace_back(QStringLiteral("'%1' não é um valor válido").arg(v));
                return false;
            }
            if (nome == u"VlrMinimoInssNfServ") s.VlrMinimoInssNfServ = *amount;
            else s.PercToleraPercContImportFCI = *amount;
        }
        s.textos.insert(nome, v);
    }
    return true;
}

} // namespace

std::vector<Falha> CarregaParametrosEmpresa(Database& db, const QString& programFolder)
{
    std::vector<Falha> falhas;
    RunState& run = Run();
    run.cDirImagens = run.cDirDados;

    // One-time fix of parameter 46, once per company; the marker is kept only when the
    // parameter was written, so a failed write is tried again at the next show.
    const QString cfg = QDir(run.cDirDados).filePath(QStringLiteral("QuarvoCfg.cfg"));
    if (LeIni(cfg, QStringLiteral("QuarvoIntegrado"), QStringLiteral("MarcouPar_46")) != u"True") {
        try {
            GravaParametro(db, run.cDirDados, run.cFilialAtual, QStringLiteral("TransportaObsItensPedidoParaNf"), 46,
                           QStringLiteral("True"), 0, QString());
            pcp::db::createPrivateFile(cfg);   // the company folder's files are the installation's only
            GravaIni(QStringLiteral("True"), QStringLiteral("QuarvoIntegrado"), QStringLiteral("MarcouPar_46"),
                     run.cDirDados, QStringLiteral("QuarvoCfg.cfg"));
        } catch (const Falha& f) {
            falhas.push_back(f);
        }
    }

    // One reading for every parameter: a table that cannot be read is told once, and the
    // parameters take their defaults.
    static const QVector<Parametro> nenhum;
    const QVector<Parametro>* rows = &nenhum;
    try {
        AbreParametros(db, run.cFilialAtual);
        rows = jmParametros();
    } catch (const Falha& f) {
        falhas.push_back(f);
    }
    ParametrosSuite s;
    const bool complete = loadSuiteParameters(*rows, s, falhas);
    if (complete) {
        s.DataRodouManutTabConsEquifax = LeIni(cfg, QStringLiteral("DataRodouManutTabConsEquifax"), QStringLiteral("Data"));

        const QString ini = QDir(programFolder).filePath(QStringLiteral("ConfigQuarvo.ini"));
        const IniFile f(ini);
        s.ForcaLogoff = f.ReadString(QStringLiteral("ForcaLogoff"), QStringLiteral("Valor")) == u"S";
        s.ImpressoraNFeIndex = f.ReadInteger(QStringLiteral("ImpressoraNFe"), QStringLiteral("Index"), 0);
        s.ImpressoraNFeNome = f.ReadString(QStringLiteral("ImpressoraNFe"), QStringLiteral("NomeImp"));
        const QString simNao = QStringLiteral("0Nao1Sim");
        s.AcionaGaveta = f.ReadString(QStringLiteral("AcionaGaveta"), simNao) == u"1";
        s.EncerraCupAposBotaoAbreGaveta = f.ReadString(QStringLiteral("EncerraCupAposBotaoAbreGaveta"), simNao) == u"1";
        s.MostraBotaoAbreGaveta = f.ReadString(QStringLiteral("MostraBotaoAbreGaveta"), simNao) == u"1";
        s.ImpressoraNF3Index = f.ReadInteger(QStringLiteral("ImpressoraNF3"), QStringLiteral("Index"), 0);
        s.ImpressoraNF3Nome = f.ReadString(QStringLiteral("ImpressoraNF3"), QStringLiteral("NomeImp"));
        if (f.exists()) {
            s.CaminhoAppTecRovoVive = f.ReadString(QStringLiteral("CaminhoAppTecRovoVive"), QStringLiteral("Valor"));
            s.CarneTipoImpressao = f.ReadString(QStringLiteral("Carne"), QStringLiteral("TipoImpressao"));
            s.PdvSerie = f.ReadString(QStringLiteral("PDV"), QStringLiteral("Serie"), QStringLiteral("1"));
            s.PdvSerieLida = true;
        }
    }
    // After a failing amount, what was read before it stays.
    Suite() = s;
    return falhas;
}

} // namespace pcp
