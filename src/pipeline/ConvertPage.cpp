#include "ConvertPage.h"

#include "WorkFile.h"
#include "app/Global.h"

namespace orvane {

std::optional<QString> ConvertPage(const QByteArray& page)
{
    std::string work(kWorkFileCharset);
    work += ConvertPageText(std::string_view(page.constData(), std::size_t(page.size())), Global);
    return writeWholeFile(workFilePath(), work);
}

} // namespace orvane
