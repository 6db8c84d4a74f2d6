/*
 * Replaces a file's content through a QSaveFile, so the named file changes only when the commit
 * succeeds. GravaArquivo() opens and writes, then leaves flushing, checking and committing to
 * ConcluiArquivo(). errno is zeroed before each step so that MotivoDaFalha() does not report a
 * value left by an earlier call.
 */
#include "platform/sys/GravaArquivo.h"
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace pcp {

QString MotivoDaFalha(const QFileDevice& f, int erroSistema)
{
    return erroSistema ? QString::fromLocal8Bit(std::strerror(erroSistema)) : f.errorString();
}

bool ConcluiArquivo(QSaveFile& f, QString* motivo)
{
    errno = 0;
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        // errno is read before cancelWriting() and commit(), which could overwrite it.
        if (motivo) *motivo = MotivoDaFalha(f, errno);
        // the temporary file goes, the file of that name is not touched
        f.cancelWriting();
        f.commit();
        return false;
    }
    errno = 0;
    if (!f.commit()) {
        if (motivo) *motivo = MotivoDaFalha(f, errno);
        return false;
    }
    return true;
}

bool GravaArquivo(const QString& caminho, const QByteArray& bytes, QString* motivo)
{
    QSaveFile f(caminho);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        if (motivo) *motivo = MotivoDaFalha(f, errno);
        return false;
    }
    errno = 0;
    if (f.write(bytes) != bytes.size()) {
        if (motivo) *motivo = MotivoDaFalha(f, errno);
        f.cancelWriting();
        f.commit();
        return false;
    }
    return ConcluiArquivo(f, motivo);
}

} // namespace pcp
