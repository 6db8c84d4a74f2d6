#pragma once
// Files put in place whole or not at all. QSaveFile writes to a temporary file beside the file,
// but its commit() puts that file in place even when the bytes still in its buffer could not be
// written (a full disk, a file size limit) and says it succeeded: those bytes are written and
// checked first here.
#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace pcp {

// Writes what `f` still holds and, when every write went through, puts the file in place of the
// file of its name. Otherwise false, with the reason in `motivo` (the system's own when it gave
// one), the temporary file removed and the file of that name as it was.
bool ConcluiArquivo(QSaveFile& f, QString* motivo = nullptr);

// `bytes` as the whole new content of `caminho`, the same way; an opening that fails is said too.
bool GravaArquivo(const QString& caminho, const QByteArray& bytes, QString* motivo = nullptr);

// Why a write to `f` failed: the system's reason when it gave one (`erroSistema`, errno taken
// right after the call), since the file's own text is often "Unknown error".
QString MotivoDaFalha(const QFileDevice& f, int erroSistema);

} // namespace pcp
