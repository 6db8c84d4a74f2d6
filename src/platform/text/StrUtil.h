#pragma once
// Small text routines shared by every screen.
#include <QChar>
#include <QString>

namespace pcp {

// Texto with Caractere in front up to Tamanho characters; longer texts unchanged.
// CompletaEsquerda("123", 6, u'0') == "000123".
QString CompletaEsquerda(const QString& Texto, int Tamanho, QChar Caractere);
// Texto cut to its first Tamanho characters, counted as the engines count them (code points: a
// character beyond the basic plane is one, and is never split); shorter texts unchanged.
QString CortaTexto(const QString& Texto, int Tamanho);
// The characters of Texto as CortaTexto counts them.
qsizetype ContaCaracteres(const QString& Texto);
// Texto without any Caractere.
QString RemoveCaracter(const QString& Texto, QChar Caractere);
// Texto Vezes times; empty for Vezes <= 0.
QString RepeteTexto(const QString& Texto, int Vezes);
// 1-based position of the first Procurado in Texto; 0 when absent or Procurado is empty.
int PosicaoTexto(const QString& Texto, const QString& Procurado);
// Only the characters "0" to "9", in order.
QString SoDigitos(const QString& Texto);
// 14 characters: "12.345.678/0001-95"; otherwise the first 11 as "123.456.789-09".
// Shorter texts get only the marks their characters reach ("12345" -> "123.45").
QString FormataCnpjCpf(const QString& Documento);

} // namespace pcp
