#include "orva/ui/media/orva_TagFieldWriter.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
namespace
{
constexpr int reportSeconds = 5;
} // namespace

TagFieldWriter::TagFieldWriter() = default;

TagFieldWriter::~TagFieldWriter()
{
    dismissReport();
}

TagFieldWriter::Result TagFieldWriter::write (int mediaId, const juce::String& propertyName, const juce::String& text,
                                              const Write& writeTag)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection == nullptr || mediaId == 0)
        return Result::failed;

    bool held = false;

    {
        MediaInfo info (mediaId, true);
        held = info.holdsField (propertyName);

        // A held field the file refuses keeps the collection as the file is.
        if (! writeTag (info) && held)
            return Result::failed;
    }

    collection->setPropertyValue (mediaId, propertyName, text);
    collection->reloadMediaInfos (mediaId, true);
    return held ? Result::written : Result::collectionOnly;
}

juce::String TagFieldWriter::failureText (const juce::StringArray& paths)
{
    return juce::LocalisedStrings::translateWithCurrentMappings ("Can't write the tag of %s").replace ("%s", paths.joinIntoString (", "));
}

void TagFieldWriter::reportFailure (const juce::StringArray& paths, juce::Component& near)
{
    dismissReport();

    if (paths.isEmpty())
        return;

    auto* window = near.getTopLevelComponent();
    const auto position = PositionedRectangle::fromString ("50%c 50%c 90% 60");
    report = new TransientInfoWindow (failureText (paths), reportSeconds, *position);
    window->addAndMakeVisible (*report);
    report->toFront (false);
}

juce::String TagFieldWriter::getReportText() const
{
    if (report == nullptr || report->getParentComponent() == nullptr)
        return {};

    return report->getText().getText();
}

void TagFieldWriter::dismissReport()
{
    if (report != nullptr)
        delete report.getComponent();

    report = nullptr;
}
} // namespace orva
