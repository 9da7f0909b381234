#include "ConvertPage.h"

#include "WorkFile.h"
#include "app/Global.h"

namespace orvane {

std::optional<QString> ConvertPage(const QByteArray& page)
{
    const std::string converted =
        ConvertPageText(std::string_view(page.constData(), std::size_t(page.size())), Global);
    return writeWholeFile(workFilePath(), converted);
}

} // namespace orvane
