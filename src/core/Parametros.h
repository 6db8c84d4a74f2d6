#pragma once
// Company parameters: named values per branch in ParametrosEmpresa, read by name through a
// cache (false or "" when absent), written one at a time, and the suite settings that the menu
// copies into the run state each time it is shown.
#include "platform/db/Database.h"
#include "platform/text/Currency.h"
#include "platform/text/Falha.h"
#include <QHash>
#include <QVariant>
#include <QVector>
#include <vector>

namespace pcp {

// The table ParametrosEmpresa of the company database.
const pcp::db::TableDef& ParametrosEmpresaDef();

// A cached parameter row.
struct Parametro {
    int CodParametro = 0;
    QString DescParametro;
    QString NomeParametro;
    QString ValorStr;
    double ValorNumerico = 0;
    QString ValorWide;
    QByteArray ValorOleObject;
    bool ValorBoolean = false;
};

// Fills the cache with the rows of the branch ("-ZERO-": every branch) when it is absent or was
// filled for another branch or database. Raises a Falha, "Erro na abertura da sessão de
// parametros : " and the reason, when the rows cannot be read; the cache then stays absent so the
// next read tries again.
void AbreParametros(pcp::db::Database& db, const QString& filial);
// The first cached row of that exact name (letter case counts). Raise as AbreParametros.
bool ParametroBoolean(pcp::db::Database& db, const QString& filial, const QString& nome);
QString ParametroTexto(pcp::db::Database& db, const QString& filial, const QString& nome);
// Updates the branch's rows of that name, or inserts one; the cache is left as it is.
// Boolean is "True" or "False". Values are bound. A failure is raised as a Falha, "Erro na
// atualização da tabela de parametros " with the reason and the statement.
void GravaParametro(pcp::db::Database& db, const QString& dirDados, const QString& filial, const QString& nome,
                    int numero, const QString& valorBoolean, int valorNumerico, const QString& valorTexto);
// Drops the cache so the next read loads it again.
void LiberaParametros();
// The cache (nullptr while absent).
const QVector<Parametro>* jmParametros();

// Values of the suite's other modules, loaded at each menu show; no screen of this module uses
// them. Booleans and texts by parameter name; the amounts apart.
struct ParametrosSuite {
    QHash<QString, bool> booleans;
    QHash<QString, QString> textos;
    Currency VlrMinimoInssNfServ;
    Currency PercToleraPercContImportFCI;
    QString DataRodouManutTabConsEquifax;
    // device settings of "ConfigQuarvo.ini"
    bool ForcaLogoff = false;
    int ImpressoraNFeIndex = 0;
    QString ImpressoraNFeNome;
    bool AcionaGaveta = false, EncerraCupAposBotaoAbreGaveta = false, MostraBotaoAbreGaveta = false;
    QString ImpressoraAtual;
    int ImpressoraNF3Index = 0;
    QString ImpressoraNF3Nome;
    QString CaminhoAppTecRovoVive;
    QString CarneTipoImpressao;
    QString PdvSerie;
    bool PdvSerieLida = false;

    bool boolean(const QString& nome) const { return booleans.value(nome); }
    QString texto(const QString& nome) const { return textos.value(nome); }
};
ParametrosSuite& Suite();

// Names of the parameters copied into the run state, in reading order ('B' Boolean, 'T' text).
struct ParametroSuiteDef { const char* nome; char tipo; const char* padrao; };
const QVector<ParametroSuiteDef>& parametrosSuite();
// The parameters that this program's own screens read, each a Boolean that opens or changes
// a chapter (`padrao` says what it does). The suite's administration sets them; the set-up
// takes them as settings.
const QVector<ParametroSuiteDef>& parametrosDasTelas();

// Runs at each menu show for the current branch (Run().cFilialAtual) and data folder.
// `programFolder` holds "ConfigQuarvo.ini". Gives what went wrong, in order, for the menu to
// show: the parameters are read once, so a table that cannot be read is one failure, and the
// parameters then take their defaults.
std::vector<Falha> CarregaParametrosEmpresa(pcp::db::Database& db, const QString& programFolder);

} // namespace pcp
