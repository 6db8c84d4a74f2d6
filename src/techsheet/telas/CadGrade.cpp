#include "techsheet/telas/CadGrade.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

RegisterConfig TFoCadGrade::configuracao()
{
    RegisterConfig c;
    c.name = u"TFoCadGrade"_s;
    c.caption = u"Cadastro de Grades"_s;
    c.layout = RegisterLayout::Panel;
    c.table = u"GRADE"_s;
    c.columns = {{u"COD_GRADE"_s, u"CODIGO"_s, 70}, {u"DESC_GRADE"_s, u"TAMANHO"_s, 80}};
    c.fields = {{u"COD_GRADE"_s, u"Codigo"_s}, {u"DESC_GRADE"_s, u"Tamanho"_s}};
    c.codeField = u"COD_GRADE"_s;
    c.codeRule = CodeRule::Typed;
    c.postRule = PostRule::Direct;
    c.duplicateText = u"Tamanho ja existe"_s;
    c.deleteQuestion = u"Confirma eliminação deste tamanho ?"_s;
    c.size = QSize(470, 340);
    return c;
}

TFoCadGrade::TFoCadGrade(db::Database& db, QWidget* parent) : RegisterScreen(db, configuracao(), parent) {}

} // namespace pcp::techsheet
