/*
 * Shared input helpers for the planning screens: they turn conversion and database errors into a
 * message and a false result, so a click handler can simply return.
 */
#include "planning/ScreenSupport.h"
#include "data/DMFilial.h"
#include "platform/gui/Convert.h"
#include "platform/gui/MessageService.h"
#include <QEvent>
#include <QLineEdit>

namespace pcp::planning {

bool LeInteiro(QLineEdit* campo, int* valor)
{
    try {
        *valor = gui::ToInteger(campo->text());
        return true;
    } catch (const gui::ConvertError& e) {
        gui::Messages::error(e.message());
        campo->setFocus();
        return false;
    }
}

bool EmpresaEFilial(db::Database*& db, int& filial)
{
    try {
        // A null database or a negative branch means not given; each is filled in separately.
        if (!db) db = &data::FilialAtual().database();
        if (filial < 0) filial = data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
        return true;
    } catch (const db::DbError& e) {
        gui::Messages::error(e.message());
        return false;
    }
}

namespace {
class ClearOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* l = qobject_cast<QLineEdit*>(o)) l->clear();
        // False lets the field handle the focus event as usual.
        return false;
    }
};
} // namespace

// The field is the filter's parent and deletes it.
void LimpaAoEntrar(QLineEdit* campo) { campo->installEventFilter(new ClearOnFocus(campo)); }

} // namespace pcp::planning
