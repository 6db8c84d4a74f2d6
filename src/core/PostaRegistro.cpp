#include "core/PostaRegistro.h"
#include "platform/db/Errors.h"

namespace pcp {

std::optional<RecusaGravacao> PostaRegistro(db::Dataset& ds)
{
    try {
        ds.Post();
        return std::nullopt;
    } catch (const db::Abort&) {
        return RecusaGravacao{};   // the handler that stopped the post has said why
    } catch (const db::KeyViolation& e) {
        return RecusaGravacao{true, QStringLiteral("Registro ja existe - ") + e.message() + QLatin1Char('\r') + QStringLiteral("Tabela : ")
                                        + ds.TableName()};
    } catch (const db::DbError& e) {
        // the engine's text never comes alone: it is often English
        return RecusaGravacao{false, QStringLiteral("Erro ao gravar o registro - ") + e.message() + QLatin1Char('\r')
                                         + QStringLiteral("Tabela : ") + ds.TableName()};
    }
}

EdicaoGuardada::EdicaoGuardada(db::Dataset& ds) : ds_(&ds)
{
    const db::DsState s = ds.State();
    if (s != db::DsState::Edit && s != db::DsState::Insert) return;
    guardou_ = true;
    inserindo_ = s == db::DsState::Insert;
    onde_ = ds.GetBookmark();
    valores_ = ds.currentRow();
}

void EdicaoGuardada::volta(const std::function<bool(db::Dataset&)>& edita) const
{
    if (!guardou_) return;
    db::Dataset& ds = *ds_;
    if (ds.State() == db::DsState::Edit || ds.State() == db::DsState::Insert) return;   // never posted
    if (inserindo_) {
        ds.Refresh();   // the row posted is gone with the transaction
        ds.Append();
    } else {
        ds.Refresh();
        if (!onde_.isEmpty()) ds.GotoBookmark(onde_);
        if (edita) {
            if (!edita(ds)) return;
        } else {
            ds.Edit();
        }
    }
    for (int i = 0; i < ds.FieldCount() && i < valores_.size(); ++i)
        if (!ds.isCalcField(i)) ds.Fields(i).SetValue(valores_[i]);
}

} // namespace pcp
