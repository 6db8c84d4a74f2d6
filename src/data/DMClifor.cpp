/*
 * Sets up the customer and supplier tables and the rules that run on their rows. createTables
 * attaches handlers that stamp the change date, fill calculated texts and settle the sacrament
 * marks before a post. The handlers for municipalities, partners and children pass their work to
 * the free functions below, which hold the rules, while the date handler reads the branch's
 * installation code from the module itself.
 */
#include "data/DMClifor.h"
#include "core/Instalacoes.h"
#include "platform/text/StrUtil.h"

namespace pcp::data {

TDMClifor* DMClifor = nullptr;

TDMClifor::TDMClifor(Alias& alias, QObject* parent) : DataModule(alias, parent)
{
    setObjectName(QStringLiteral("DMClifor"));
    // Called from this constructor's body, where the object is already a TDMClifor, so virtual
    // calls made while binding reach the overrides of this class.
    bindNow();
}

TDMClifor::~TDMClifor()
{
    // Only the module that the global points to resets it; destroying another instance leaves it
    // alone.
    if (DMClifor == this) DMClifor = nullptr;
}

void TDMClifor::createTables(pcp::db::Database& db)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    TClifor = table(db, s("CLIFOR"), s("TClifor"), s("Nome_do_Cliente_Fornecedo"));
    // Installation 78 keeps the date of the last change as its own.
    TClifor->BeforePost = [this](pcp::db::Dataset& ds) {
        // The code is read through this at each post, so a value set by setFatModNf after the
        // tables were created still counts.
        if (fatModNf_ != instalacao::Instalacao78) ds.FieldByName(QStringLiteral("DataAtualiza")) = QDate::currentDate();
    };
    TLimitCod = table(db, s("LIMITCOD"), s("TLimitCod"));
    TVendedor = table(db, s("VENDEDOR"), s("TVendedor"));
    TTranspor = table(db, s("TRANSPOR"), s("TTranspor"));
    TVencto = table(db, s("VENCTO"), s("TVencto"));
    TCadCon = table(db, s("CONTAS"), s("TCadCon"));
    TPaises = table(db, s("PAISES"), s("TPaises"), s("ID_NOME"));
    tbMunic = table(db, s("MUNIC"), s("tbMunic"));
    // Nine characters hold five digits, the dash and three more digits, as in "12345-067".
    tbMunic->AddCalcField(s("CalcCep"), pcp::db::FieldKind::String, 9);
    tbMunic->OnCalcFields = [](pcp::db::Dataset& ds) {
        ds.FieldByName(QStringLiteral("CalcCep")) =
            CepMunicipio(ds.FieldByName(QStringLiteral("CoCep")).AsString(), ds.FieldByName(QStringLiteral("InFaixa")).AsString());
    };
    // TClifor must exist before this line, since the partners are tied to its row by branch and
    // customer code.
    tbSocios = detail(db, s("SOCIOS"), s("tbSocios"), TClifor, {s("Filial"), s("Cod_Clifor")}, s("Cliente"));
    for (const char* f : {"CALC_Tipo", "CALC_EstCivil", "CALC_Documento", "CALC_NroDoc", "CALC_CpfCnpj"})
        tbSocios->AddCalcField(s(f), pcp::db::FieldKind::String, 40);
    // Captures nothing, because the handler outlives createTables and its local helper s.
    tbSocios->OnCalcFields = [](pcp::db::Dataset& ds) {
        auto texto = [&ds](const char* f) { return ds.FieldByName(QString::fromUtf8(f)).AsString(); };
        const TextosSocio t = TextosDoSocio(texto("Tipo"), texto("EstCivil"), texto("Sexo"), texto("CartHabilita"), texto("Rg"), texto("CnpjCpf"));
        ds.FieldByName(QStringLiteral("CALC_Tipo")) = t.tipo;
        ds.FieldByName(QStringLiteral("CALC_EstCivil")) = t.estCivil;
        ds.FieldByName(QStringLiteral("CALC_Documento")) = t.documento;
        ds.FieldByName(QStringLiteral("CALC_NroDoc")) = t.nroDoc;
        ds.FieldByName(QStringLiteral("CALC_CpfCnpj")) = t.cpfCnpj;
    };
    TFilhos = table(db, s("FILHOS"), s("TFilhos"));
    TFilhos->BeforePost = [](pcp::db::Dataset& ds) { MarcaSacramentos(ds); };
}

TextosSocio TextosDoSocio(const QString& tipo, const QString& estCivil, const QString& sexo, const QString& cartHabilita,
                          const QString& rg, const QString& cnpjCpf)
{
    TextosSocio t;
    if (tipo == u"S") t.tipo = QStringLiteral("Sócio");
    else if (tipo == u"P") t.tipo = QStringLiteral("Procurador");
    static const char* const masculino[] = {"casado", "solteiro", "divorciado", "viuvo"};
    static const char* const feminino[] = {"casada", "solteira", "divorciada", "viuva"};
    // The position in "CSDV" is the index into both word lists, so the three orders must match:
    // "D" is 2, giving "divorciado" for M and "divorciada" for F. The size test keeps an empty
    // value from being indexed; an unknown letter gives -1 and leaves the text empty, as does
    // another value of sexo.
    const int i = estCivil.size() == 1 ? int(QStringLiteral("CSDV").indexOf(estCivil[0])) : -1;
    if (i >= 0 && sexo == u"M") t.estCivil = QString::fromUtf8(masculino[i]);
    else if (i >= 0 && sexo == u"F") t.estCivil = QString::fromUtf8(feminino[i]);
    // The driving licence wins over the RG when both are filled.
    if (!cartHabilita.isEmpty()) {
        t.documento = QStringLiteral("e da Carteira de Habilitação");
        t.nroDoc = cartHabilita;
    } else {
        t.documento = QStringLiteral("e do RG");
        t.nroDoc = rg;
    }
    t.cpfCnpj = FormataCnpjCpf(cnpjCpf);
    return t;
}

void MarcaSacramentos(pcp::db::Dataset& filho)
{
    // In each row the mark comes first, then the date, the place and the church; the loop below
    // relies on that order.
    static const char* const sacramentos[][4] = {{"Batismo", "Bt_Data", "Bt_Local", "Bt_Igreja"},
                                                 {"Prim_Comun", "Pc_Data", "Pc_Local", "Pc_Igreja"},
                                                 {"Crisma", "Cr_Data", "Cr_Local", "Cr_Igreja"}};
    auto campo = [&filho](const char* f) { return filho.FieldByName(QString::fromUtf8(f)); };
    for (const auto& s : sacramentos) {
        // The date alone decides, so a mark set by hand is overwritten in either direction.
        const bool feito = !campo(s[1]).IsNull();
        campo(s[0]) = feito ? QStringLiteral("S") : QStringLiteral(" ");
        if (feito) continue;
        campo(s[2]).Clear();
        campo(s[3]).Clear();
    }
}

QString CepMunicipio(const QString& coCep, const QString& inFaixa)
{
    // "12345" with "67" gives "12345-067", and an empty InFaixa gives "12345-000".
    return coCep + QStringLiteral("-") + (inFaixa.size() > 3 ? QString() : inFaixa.rightJustified(3, QLatin1Char('0')));
}

void TDMClifor::clearTables()
{
    // Covers the pointers createTables fills; a table added there belongs here too, or its pointer
    // would keep an old address.
    TClifor = TLimitCod = TVendedor = TTranspor = TVencto = TCadCon = TPaises = tbMunic = tbSocios = TFilhos = nullptr;
}

} // namespace pcp::data
