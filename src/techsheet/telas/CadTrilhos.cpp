#include "techsheet/telas/CadTrilhos.h"
#include "platform/gui/DataControls.h"
#include "data/Tabelas.h"
#include "platform/text/Format.h"
#include "techsheet/Cadastros.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

RegisterConfig TfoCadTrilhos::configuracao()
{
    RegisterConfig c;
    c.name = u"TfoCadTrilhos"_s;
    c.caption = u"Cadastro de Trilhos"_s;
    c.layout = RegisterLayout::Tabs;
    c.table = u"TRILHO"_s;
    gui::ColumnSpec qtd(u"QtdHora"_s, u"Qtd. Hora"_s, 90);
    qtd.format = [](const QVariant& v) { return v.isNull() ? QString() : FormatFloat(u"#,###,##0.000"_s, v.toDouble()); };
    c.columns = {{u"Cod_Trilho"_s, u"Código"_s, 60}, {u"Descricao"_s, u"Descrição"_s, 220}, qtd};
    RegisterField codigo(u"Cod_Trilho"_s, u"Código"_s);
    codigo.readOnly = true;
    c.fields = {codigo,
                {u"Descricao"_s, u"Descrição"_s},
                {u"QtdHora"_s, u"Qtde.p/Hora"_s},
                {u"OrdemImpr"_s, u"Ordem Impr."_s},
                {u"Externo"_s, u"Trilho Externo"_s, RegisterField::Check}};
    c.codeField = u"Cod_Trilho"_s;
    c.codeRule = CodeRule::NextHighest;
    c.firstCode = 1;
    // the branch scopes the highest code, not the list
    c.branchField = u"Filial"_s;
    c.codeEditableOnAlter = false;
    c.postRule = PostRule::Helper;
    c.deleteQuestion = u"Confirma eliminação deste registro ?"_s;
    c.firstRowAfterSave = true;
    c.centered = true;
    c.size = QSize(480, 360);
    return c;
}

TfoCadTrilhos::TfoCadTrilhos(QWidget* parent) : TfoCadTrilhos(bancoEmpresa(), parent) {}

TfoCadTrilhos::TfoCadTrilhos(db::Database& db, QWidget* parent)
    : RegisterScreen(db, configuracao(), parent)
{
    if (auto* qtd = findChild<gui::DBEdit*>(u"edQtdHora"_s)) qtd->setDecimals(3);
}

void TfoCadTrilhos::presetNewRecord(db::Dataset& ds)
{
    // an empty value counts as not external; stored as such from the start
    ds.FieldByName(u"Externo"_s).SetValue(false);
}

} // namespace pcp::techsheet
