#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"

namespace juce
{
// Readable failure messages for the lists of recorded events.
inline void PrintTo (const StringArray& lines, std::ostream* os)
{
    *os << "[" << lines.joinIntoString (" | ") << "]";
}
} // namespace juce

namespace orva::test
{
/** A list of media ids. */
inline Vector<int> idList (std::initializer_list<int> values)
{
    Vector<int> ids;
    for (auto v : values)
        ids.add (v);
    return ids;
}

inline std::vector<int> asStd (const Vector<int>& ids) { return ids.getStorage(); }

/** A list of expected lines, texts and built strings mixed. */
inline juce::StringArray lines (std::initializer_list<juce::String> texts)
{
    juce::StringArray result;
    for (auto& t : texts)
        result.add (t);
    return result;
}

/** Records every collection notification as a line of text, from any thread. */
class RecordingLibraryListener : public OrvaMediaLibraryListener
{
public:
    void mediaAdded (MediaProperties* p) override { record ("mediaAdded " + juce::String (p->getUid())); }
    void mediaDeleted (int id) override { record ("mediaDeleted " + juce::String (id)); }
    void mediasDeleted (Vector<int> ids) override
    {
        juce::StringArray texts;
        for (auto id : ids.getStorage())
            texts.add (juce::String (id));
        record ("mediasDeleted " + texts.joinIntoString (","));
    }
    void playlistAdded (const juce::String& name, const juce::Colour&, int index) override
    {
        record ("playlistAdded " + name + " " + juce::String (index));
    }
    void groupAdded (const juce::String& name, const juce::Colour&, int index) override
    {
        record ("groupAdded " + name + " " + juce::String (index));
    }
    void sessionClosed() override { record ("sessionClosed"); }
    void mediaPlaylistChanged() override { record ("mediaPlaylistChanged"); }
    void mediaLibraryChanged() override { record ("mediaLibraryChanged"); }
    void mediaPropertiesChanged (int id) override { record ("mediaPropertiesChanged " + juce::String (id)); }

    juce::StringArray events() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return recorded;
    }

    void reset()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        recorded.clear();
    }

private:
    void record (const juce::String& text)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        recorded.add (text);
    }

    mutable std::mutex mutex;
    juce::StringArray recorded;
};

/** A collection emptied before and after each test, with the collection model created
    first (it fills itself only from `mediaAdded`). */
class MediaLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = CollectionModel::getInstance();
        collection = OrvaMediaLibrary::getInstance();
        ASSERT_NE (model, nullptr);
        ASSERT_NE (collection, nullptr);
        emptyCollection();
        collection->addListener (&recorder);
    }

    void TearDown() override
    {
        collection->removeListener (&recorder);
        emptyCollection();
    }

    void emptyCollection()
    {
        auto* playlists = collection->getPlaylistsManager();
        while (playlists->getNumberOfPlaylists() > 0)
            playlists->removePlaylistFromMediaLibrary (playlists->getNumberOfPlaylists() - 1);
        playlists->setCurrentMediaPlaylist (0);

        collection->sendListenerSessionClosed();
        collection->clear();
    }

    /** Inserts a medium as a session load does: the values as given, no duplicate test. */
    int insert (const juce::String& path, int id, juce::StringPairArray extra = {})
    {
        juce::StringPairArray values (extra);
        values.set (PropertyNames::location, path);
        values.set (PropertyNames::trackID, juce::String (id));
        if (! values.containsKey (PropertyNames::state))
            values.set (PropertyNames::state, "1");
        return collection->insertMediaFromAudioFile (path, values, false);
    }

    CollectionModel* model = nullptr;
    OrvaMediaLibrary* collection = nullptr;
    RecordingLibraryListener recorder;
};

/** Stands in for the playlist model: makes the playlist that a `playlistAdded` names;
    index 0, the playlist that always exists, is only renamed. */
class PlaylistMaker : public OrvaMediaLibraryListener
{
public:
    void playlistAdded (const juce::String& name, const juce::Colour&, int index) override
    {
        auto* playlists = OrvaMediaLibrary::getInstance()->getPlaylistsManager();

        if (index == 0 && playlists->getNumberOfPlaylists() > 0)
        {
            playlists->getMediaPlaylist (0)->setPlaylistName (name);
            return;
        }

        auto* playlist = new MediaPlaylist();
        playlist->setPlaylistName (name);
        playlists->addPlaylistToMediaLibrary (playlist);
    }

    void mediaDeleted (int) override {}
    void mediasDeleted (Vector<int>) override {}
};

/** A folder under the system's temporary folder, deleted with everything in it. */
class TemporaryFolder
{
public:
    // A random name: test programs run side by side, and two of them once took the same
    // next free number, shared the folder, and one deleted it under the other.
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tarsk-media-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                                "", false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }

    juce::File createFile (const juce::String& relativePath, const juce::String& content = "x") const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

private:
    juce::File folder;
};
} // namespace orva::test
