#include "talao/TalaoQuadro.h"
#include "platform/report/Report.h"
#include "platform/sys/Photo.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include <climits>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

QList<Talao> AgrupaTaloes(const QList<LinhaLote>& linhas)
{
    QList<Talao> t;
    for (const LinhaLote& l : linhas) {
        if (t.isEmpty() || t.last().numero != l.talao) t.append(Talao{l.talao, {}});
        t.last().linhas << &l;
    }
    return t;
}

GradeTalao GradeDoTalao(const Talao& t, const ColunasTamanhos& c)
{
    GradeTalao g;
    g.colunas.fill(0, c.largura);
    for (const LinhaLote* l : t.linhas) {
        g.total += l->pares;
        const int i = c.coluna(l->tamanho);
        if (i >= 0) g.colunas[i] += l->pares;
        else if (l->pares != 0) g.temSemColuna = true;
    }
    return g;
}

std::optional<int> TamanhoInteiro(const QString& tamanho)
{
    const auto n = parseInteger(tamanho.trimmed());
    if (!n || *n < INT_MIN || *n > INT_MAX) return std::nullopt;
    return int(*n);
}

QString AvisoTamanhosSemColuna(const ColunasTamanhos& c, const QList<int>& taloes)
{
    if (taloes.isEmpty()) return {};
    QStringList nums;
    for (int t : taloes) nums << QString::number(t);
    return QStringLiteral("O talão tem %1 colunas de tamanho: os tamanhos %2 não têm coluna nos talões %3; seus pares contam no total.")
        .arg(c.largura)
        .arg(c.semColuna.join(QStringLiteral(", ")), nums.join(QStringLiteral(", ")));
}

SlotsMateriais PreencheSlots(const QList<LinhaFicha>& linhas)
{
    SlotsMateriais s;
    for (const LinhaFicha& l : linhas) {
        switch (SlotDaAplicacao(l.descAplic)) {
        case SlotMaterial::Cabedal:
            s.material += l.nome1 + QStringLiteral(" / ");
            s.cor = l.nome2;
            break;
        case SlotMaterial::Sola: s.sola = l.nome1; break;
        case SlotMaterial::Salto: s.salto = l.nome1; break;
        case SlotMaterial::Palmilha: s.palmilha = l.nome1; break;
        case SlotMaterial::Forro: s.forro = l.nome1; break;
        case SlotMaterial::Fivela: s.fivela = l.nome1; break;
        case SlotMaterial::Enfeite: s.enfeite = l.nome1; break;
        case SlotMaterial::Etiqueta: s.etiqueta = l.nome1; break;
        case SlotMaterial::Capa: s.capa = l.nome1; break;
        case SlotMaterial::Debrum: s.debrum = l.nome1; break;
        case SlotMaterial::Avesso: s.avesso = l.nome1; break;
        case SlotMaterial::Nenhum: break;
        }
    }
    s.material.chop(2);   // the last " / " leaves its blank
    return s;
}

SlotsMateriais CortaSlots(SlotsMateriais s)
{
    s.material = s.material.left(160);
    for (QString* c : {&s.cor, &s.capa, &s.sola, &s.salto, &s.palmilha, &s.forro, &s.fivela, &s.etiqueta, &s.debrum, &s.enfeite, &s.avesso})
        *c = c->left(30);
    return s;
}

QStringList TitulosSetores(const QList<Trilho>& trilhos, int n)
{
    QStringList t;
    for (const Trilho& r : trilhos) {
        if (t.size() >= n) break;
        t << (Format(QStringLiteral("%2.2d"), {r.codigo}) + QLatin1Char('-') + r.descricao).left(TamanhoTituloSetor);
    }
    return t;
}

void CamposMateriais(report::Band& b, const DisposicaoMateriais& d)
{
    const double h = 5.6;
    // a value after its caption: about 2.9 mm a character at 14 points
    auto par = [&](const QString& rotulo, const QString& campo, double x, double y, double largura) {
        double xv = x;
        if (!rotulo.isEmpty()) {
            b.addLabel(u"lb"_s + campo, {x, y, 40, h}, rotulo);
            xv = x + 2.9 * rotulo.size();
        }
        return &b.addField(u"QRDB"_s + campo, {xv, y, largura, h}, campo);
    };
    const auto& t = d.topos;
    par(d.rotuloNumero, d.campoNumero, d.xNumero, t[0], d.xRemessa - d.xNumero - 2.9 * d.rotuloNumero.size());
    par(u"REM.: "_s, u"Remessa"_s, d.xRemessa, t[0], d.xEtiqueta - d.xRemessa - 17.4);
    par(u"Etiq: "_s, u"Etiqueta"_s, d.xEtiqueta, t[0], 103);
    b.addLabel(u"lbMaterial"_s, {d.xEsquerda, t[1], 40, h}, u"MATERIAL: "_s);
    report::FieldText& mat = b.addField(u"QRDBMaterial"_s, {d.xMaterial, t[1], d.larguraMaterial, 2 * h}, u"Material"_s);
    mat.wordWrap = true;
    const double esq = d.xDireita - d.xEsquerda - 2, dir = 210 - d.xDireita;
    par(u"MODELO: "_s, u"Modelo"_s, d.xEsquerda, t[2], esq - 23.2);
    par({}, u"Capa"_s, d.xDireita, t[2], dir);
    par({}, u"Salto"_s, d.xEsquerda, t[3], esq);
    par({}, u"Sola"_s, d.xDireita, t[3], dir);
    par(u"PALMILHA: "_s, u"Palmilha"_s, d.xEsquerda, t[4], esq - 29);
    par(u"FORRO: "_s, u"Forro"_s, d.xDireita, t[4], dir - 20.3);
    par({}, u"Fivela"_s, d.xEsquerda, t[5], esq);
    par(d.rotuloDebrum, u"Debrum"_s, d.xDireita, t[5], dir - 29);
    par({}, u"Enfeite"_s, d.xEsquerda, t[6], esq);
    par(d.rotuloUltimo, d.campoUltimo, d.xDireita, t[6], dir - 26);
}

void CarregaFoto(report::Image& foto, const QString& dirDados, const QString& nome)
{
    foto.clear();
    if (!dirDados.isEmpty()) foto.picture = loadPhoto(dirDados, nome);
}

} // namespace pcp::talao
