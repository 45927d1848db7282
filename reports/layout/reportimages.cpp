#include "reports/layout/reportimages.h"

#include "kit/kximage.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pictures are drawn at about 13 points; four pixels to each of their points prints sharply.
constexpr int printScale = 4;

QImage renderedForPrint(const QString& name)
{
    QImageReader reader(u":/images/"_s + name + u".svg"_s);
    if (!reader.canRead())
        return kx::imageNamed(name);
    reader.setScaledSize(reader.size() * printScale);
    return reader.read();
}

} // namespace

QImage reportImageNamed(const QString& name)
{
    static QHash<QString, QImage> made;
    auto found = made.constFind(name);
    if (found == made.constEnd())
        found = made.insert(name, renderedForPrint(name));
    return *found;
}
