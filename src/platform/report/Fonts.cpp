#include "platform/report/Fonts.h"
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <memory>
#include <vector>

namespace pcp::report {

namespace {

constexpr double kMeasureDpi = 1200.0;

struct Measurer {
    QImage device;
    struct Entry {
        FontSpec spec;
        std::shared_ptr<QFontMetricsF> fm;
    };
    std::vector<Entry> cache;     // a report uses few fonts: a short list beats hashing a key
    int last = -1;

    Measurer() : device(1, 1, QImage::Format_RGB32)
    {
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        device.setDotsPerMeterX(dpm);
        device.setDotsPerMeterY(dpm);
    }

    static bool sameMetrics(const FontSpec& a, const FontSpec& b)
    {
        return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
    }

    const QFontMetricsF& metrics(const FontSpec& f)
    {
        if (last >= 0 && sameMetrics(cache[last].spec, f))
            return *cache[last].fm;
        for (int i = 0; i < int(cache.size()); ++i)
            if (sameMetrics(cache[i].spec, f)) {
                last = i;
                return *cache[i].fm;
            }
        if (cache.size() > 64)
            cache.clear();
        cache.push_back({f, std::make_shared<QFontMetricsF>(makeFont(f), &device)});
        last = int(cache.size()) - 1;
        return *cache.back().fm;
    }
};

Measurer& measurer()
{
    static Measurer m;
    return m;
}

constexpr double pxToMm(double px) { return px * 25.4 / kMeasureDpi; }

} // namespace

QString mapFontFamily(const QString& family)
{
    const QString f = family.trimmed();
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0
        || f.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0
        || f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || f.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return f;
}

QFont makeFont(const FontSpec& spec)
{
    QFont f(mapFontFamily(spec.family));
    f.setPointSizeF(spec.pointSize > 0 ? spec.pointSize : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStyleStrategy(QFont::PreferOutline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double TextMeasure::width(const FontSpec& f, const QString& text)
{
    return pxToMm(measurer().metrics(f).horizontalAdvance(text));
}

double TextMeasure::lineHeight(const FontSpec& f)
{
    return pxToMm(measurer().metrics(f).lineSpacing());
}

double TextMeasure::ascent(const FontSpec& f)
{
    return pxToMm(measurer().metrics(f).ascent());
}

QStringList TextMeasure::wrap(const FontSpec& f, const QString& text, double widthMm)
{
    QStringList out;
    const auto& fm = measurer().metrics(f);
    const double maxPx = widthMm * kMeasureDpi / 25.4;
    const QStringList paras = text.split(QLatin1Char('\n'));
    for (QString para : paras) {
        if (para.endsWith(QLatin1Char('\r')))
            para.chop(1);
        if (widthMm <= 0 || fm.horizontalAdvance(para) <= maxPx) {
            out.append(para);
            continue;
        }
        // tokens: words with the blanks that follow them
        QString line;
        int i = 0;
        const int n = int(para.size());
        while (i < n) {
            int j = i;
            while (j < n && para[j] != QLatin1Char(' '))
                ++j;
            int k = j;
            while (k < n && para[k] == QLatin1Char(' '))
                ++k;
            const QString word = para.mid(i, j - i);
            const QString blanks = para.mid(j, k - j);
            if (fm.horizontalAdvance(line + word) <= maxPx) {
                line += word + blanks;
            } else {
                if (!line.isEmpty()) {
                    out.append(line.trimmed().isEmpty() ? line : QString(line).remove(QRegularExpression(QStringLiteral(" +$"))));
                    line.clear();
                }
                // a word wider than the line is cut where it must
                QString w = word;
                while (!w.isEmpty() && fm.horizontalAdvance(w) > maxPx) {
                    int cut = 1;
                    while (cut < w.size() && fm.horizontalAdvance(w.left(cut + 1)) <= maxPx)
                        ++cut;
                    out.append(w.left(cut));
                    w = w.mid(cut);
                }
                line = w + blanks;
            }
            i = k;
        }
        while (line.endsWith(QLatin1Char(' ')) && line.trimmed().size() > 0)
            line.chop(1);
        if (!line.isEmpty() || out.isEmpty())
            out.append(line);
    }
    return out;
}

} // namespace pcp::report
