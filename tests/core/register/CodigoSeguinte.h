#pragma once
// The register that two processes add to at once: its table and its screen's settings.
#include "core/Register.h"

namespace pcptest {

inline pcp::db::TableDef addedDef()
{
    pcp::db::TableDef t(QStringLiteral("ITEMNOVO"));
    t.integer(QStringLiteral("Codigo")).str(QStringLiteral("Descricao"), 20);
    t.key({QStringLiteral("Codigo")});
    return t;
}

inline pcp::RegisterConfig addedConfig(pcp::PostRule rule)
{
    pcp::RegisterConfig c;
    c.name = QStringLiteral("TfoCadItemNovo");
    c.caption = QStringLiteral("Cadastro de Itens");
    c.layout = pcp::RegisterLayout::Tabs;
    c.table = QStringLiteral("ITEMNOVO");
    c.columns = {{QStringLiteral("Codigo"), QStringLiteral("Código"), 50}};
    c.fields = {{QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("Descricao"), QStringLiteral("Descrição")}};
    c.fields[0].readOnly = true;
    c.codeField = QStringLiteral("Codigo");
    c.codeRule = pcp::CodeRule::NextHighest;
    c.postRule = rule;
    return c;
}

} // namespace pcptest
