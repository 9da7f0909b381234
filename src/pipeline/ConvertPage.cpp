#include "pipeline/ConvertPage.h"

#include "pipeline/WorkFile.h"
#include "platform/WholeFileWriter.h"
#include "state/Global.h"

namespace orvane {

Expected<void, QString> ConvertPage(const QByteArray& page)
{
    std::string work(kWorkFileCharset);
    work += ConvertPageText(std::string_view(page.constData(), std::size_t(page.size())), Global);
    // The work file is ours: a link in its place is replaced, not written
    // through. It is made anew for every page, so waiting for the disk on
    // each one would buy nothing: the rename alone keeps it whole for the view.
    return WholeFileWriter(
        workFilePath(), WholeFileWriter::Link::Replace, WholeFileWriter::InPlace::Never, WholeFileWriter::Sync::Never)
        .write(work);
}

} // namespace orvane
