// The deck's views in a window on a real desktop over a deck playing a 30-s MP3 on JACK's
// dummy driver: the scrolling waveform (720 x 225), the overview (536 x 42), the title
// line and the tempo editor. Two screenshots of frames 1 s of play apart show the
// waveform moved by 100 px at 10 ms/px and the overview's head by W / 30; both are kept
// beside the test (or in TARSK_SCREENSHOT_DIR) to be looked at. Run under the Xvfb of
// tests/kestrune/ks_TarskOnScreen_test.sh; skipped without a display.

#include <gtest/gtest.h>

#include "orva/engine/player/orva_Player.h"
#include "orva/ui/player/orva_InfoDisplay.h"
#include "orva/ui/player/orva_PeakView.h"
#include "orva/ui/player/orva_TempoEditor.h"
#include "orva/ui/player/orva_WaveformView.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include "support/EncodedAudioFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/player_DeckFixtures.h"
#include "support/shell_MainWindowOnDesktop.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using playertest::pump;
using playertest::pumpUntil;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr double trackSeconds = 30.0;

/** The four views as the deck panel will hold them, on a black ground. */
struct DeckViews : juce::Component
{
    explicit DeckViews (orva::Player* d)
        : deck (d), waveform (d, orva::ksYellow()), overview (d, orva::ksYellow()), tempo (&d->tempoTapper)
    {
        for (juce::Component* view : std::initializer_list<juce::Component*> { &waveform, &overview, &title, &tempo })
            addAndMakeVisible (view);
        waveform.setBounds (40, 20, 720, 225);
        overview.setBounds (40, 255, 536, 42);
        tempo.setBounds (600, 255, 100, 42);
        title.setBounds (40, 305, 536, 20);
        follow (true);
        deck->addListener (&title);
    }

    ~DeckViews() override
    {
        follow (false);
        deck->removeListener (&title);
    }

    /** The moving views listen to the deck, or stand at their last frame. */
    void follow (bool shouldFollow)
    {
        for (orva::PlayerListener* view : std::initializer_list<orva::PlayerListener*> { &waveform, &overview })
        {
            deck->removeListener (view);
            if (shouldFollow)
                deck->addListener (view);
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    orva::Player* deck;
    orva::WaveformView waveform;
    orva::PeakView overview;
    orva::InfoDisplay title;
    orva::TempoEditor tempo;
};

/** What one screenshot showed, and the views' state that it showed. */
struct Shot
{
    juce::Image window, waveform, overview, title, tempo;
    double windowStart = 0.0; // the waveform's, ms
    int headX = 0;            // the overview head's middle column
};

float brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f; }

/** An image's brightness, row by row. */
struct Brightness
{
    explicit Brightness (const juce::Image& image) : width (image.getWidth()), height (image.getHeight())
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        values.reserve (static_cast<size_t> (width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values.push_back (brightness (data.getPixelColour (x, y)));
    }

    float at (int x, int y) const { return values[static_cast<size_t> (y * width + x)]; }

    int width, height;
    std::vector<float> values;
};

/** The mean brightness difference of b against a shifted left by s columns, over the
    rows and the columns both show, the play head's middle columns left out. */
double differenceAtShift (const Brightness& a, const Brightness& b, int s)
{
    const int middle = a.width / 2;
    double sum = 0.0;
    int n = 0;
    for (int x = 0; x + s < a.width; ++x)
    {
        if (std::abs (x - middle) < 8 || std::abs (x + s - middle) < 8)
            continue;
        for (int y = 0; y < a.height; ++y)
        {
            sum += std::abs (b.at (x, y) - a.at (x + s, y));
            ++n;
        }
    }
    return n > 0 ? sum / n : std::numeric_limits<double>::max();
}

/** The column with the most white pixels: the overview's play head line. */
int whitestColumn (const juce::Image& image)
{
    int best = -1, bestCount = 0;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            count += c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
        }
        if (count > bestCount)
        {
            best = x;
            bestCount = count;
        }
    }
    return best;
}

int litPixels (const juce::Image& image)
{
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += brightness (image.getPixelAt (x, y)) > 60.0f;
    return lit;
}

class DeckViewsOnScreen : public playertest::DeckTest
{
protected:
    static void SetUpTestSuite()
    {
        display = orvatest::hasDisplayForWindows();
        if (! display)
            return;
        server = std::make_unique<orvatest::JackDummyServer> (rate, blockSize);
        if (server->isRunning())
            openError = orvatest::openJackDevice (orva::AudioIO::getInstance()->getAudioDeviceManager(), rate, blockSize);
    }

    static void TearDownTestSuite()
    {
        if (server == nullptr)
            return;
        orva::AudioIO::getInstance()->getAudioDeviceManager().closeAudioDevice();
        server.reset();
    }

    void SetUp() override
    {
        // First, so that the fixture's tear-down finds what it takes down.
        DeckTest::SetUp();
        if (display)
        {
            ASSERT_TRUE (server->isRunning()) << "JACK's dummy server is needed for this test: " << server->getError();
            ASSERT_TRUE (openError.isEmpty()) << openError;
        }
    }

    /** 30 s of a tone whose loudness changes every 20 ms at random: no stretch of the
        waveform looks like another, so its shift reads off unambiguously. */
    juce::File writeTrack()
    {
        const auto wav = folder.getChildFile ("proof.wav");
        const auto mp3 = folder.getChildFile ("proof.mp3");
        const int length = static_cast<int> (trackSeconds * rate);
        const int segment = static_cast<int> (0.02 * rate);
        juce::AudioBuffer<float> audio (2, length);
        juce::Random random (48);
        float gain = 0.5f;
        for (int i = 0; i < length; ++i)
        {
            if (i % segment == 0)
                gain = 0.05f + 0.85f * random.nextFloat();
            const auto v = gain * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v);
        }
        EXPECT_TRUE (fixtures::writeWav (wav, audio, rate));
        EXPECT_EQ (fixtures::runTool ({ "lame", "--quiet", "-b", "192", "--tt", "Visible Proof", "--ta", "Deck Views",
                                        wav.getFullPathName(), mp3.getFullPathName() }),
                   0);
        return mp3;
    }

    /** Stops the moving views at their frame, lets it be painted, and takes the screen. */
    Shot capture (DeckViews& views, shelltest::MainWindowOnDesktop& window, const juce::String& name)
    {
        Shot shot;
        views.follow (false);
        // The frozen window read to its end and painted; a hang-only deadline.
        const auto& reader = views.waveform.getLayers().getWaveform().getReader();
        EXPECT_TRUE (pumpUntil ([&] { return ! reader.isReadInFlight() && reader.getUnreadRange().isEmpty(); }, 10000));
        EXPECT_FALSE (views.overview.isAlarmOn()) << "the red wash would hide the white head";

        // The screen is taken until it shows the frozen frame: two shots alike, with the
        // head where the view put it. A slow machine paints later, not differently; the
        // deadline is one only a hang misses.
        const auto screen = folder.getChildFile ("screen-" + name + ".png");
        juce::Image image;
        std::vector<float> previous;
        const auto crop = [&] (juce::Component& c) { return image.getClippedImage (c.getScreenBounds()).createCopy(); };
        const auto settled = [&]
        {
            pump (50);
            if (auto* peer = window.getWindow().getPeer())
                peer->performAnyPendingRepaintsNow();
            shot.windowStart = views.waveform.getTimeLinePlayer().getTimeLineView().getCurrentTime();
            shot.headX = views.overview.getTimeLinePlayer().getPlayHead()->getX() + orva::TimeLinePlayer::playHeadWidth / 2;
            screen.deleteFile();
            if (fixtures::runTool ({ "import", "-window", "root", screen.getFullPathName() }) != 0)
                return false;
            image = juce::ImageFileFormat::loadFrom (screen);
            if (! image.isValid())
                return false;
            auto now = Brightness (crop (window.getWindow())).values;
            const bool alike = now == previous;
            previous = std::move (now);
            return alike && std::abs (whitestColumn (crop (views.overview)) - shot.headX) <= 1;
        };
        EXPECT_TRUE (pumpUntil (settled, 20000)) << "the frozen frame on screen (ImageMagick's import)";
        EXPECT_TRUE (image.isValid()) << "ImageMagick's import";
        shot.window = crop (window.getWindow());
        shot.waveform = crop (views.waveform);
        shot.overview = crop (views.overview);
        shot.title = crop (views.title);
        shot.tempo = crop (views.tempo);

        const auto kept = keptFolder().getChildFile ("deck-views-on-screen-" + name + ".png");
        kept.deleteFile();
        juce::FileOutputStream out (kept);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (shot.window, out)) << kept.getFullPathName();

        views.follow (true);
        return shot;
    }

    static juce::File keptFolder()
    {
        if (const char* dir = std::getenv ("TARSK_SCREENSHOT_DIR"))
            return juce::File (dir);
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    static inline bool display = false;
    static inline std::unique_ptr<orvatest::JackDummyServer> server;
    static inline juce::String openError;
};
} // namespace

TEST_F (DeckViewsOnScreen, TwoFramesOneSecondApartShowTheWaveformAHundredPixelsOnAndTheHeadAThirtiethOfTheWidth)
{
    if (! display)
        GTEST_SKIP() << "the views on screen need a display (run under Xvfb)";
    ASSERT_NE (orva::AudioIO::getInstance()->getCurrentDevice(), nullptr);
    // The default alarm, 30 s, covers the whole 30-s track: its red wash in the fast
    // blinker's lit phases would tint the white head, depending on when a shot falls.
    playertest::setSetting (playertest::Id::endOfTrackAlarm, 10);

    auto views = std::make_unique<DeckViews> (deck);
    juce::ApplicationCommandManager commands;
    shelltest::MainWindowOnDesktop window (*views, commands);
    ASSERT_TRUE (pumpUntil ([&] { return views->isShowing() && window.getWindow().getPeer() != nullptr; }, 10000));

    const auto track = writeTrack();
    ASSERT_TRUE (deck->open (locatorOf (track), true, true));
    ASSERT_TRUE (deck->isLoadedSourceAdopted()) << "the device took the track";
    waitForAnalysis();
    views->tempo.setTempo (deck->getBpm());
    EXPECT_TRUE (views->title.getText().contains ("Visible Proof")) << views->title.getText();
    const double length = deck->getMediaLengthInMilliseconds();
    ASSERT_NEAR (length, trackSeconds * 1000.0, 100.0);

    // From 4 s on, the waveform's window whole inside the track.
    deck->seekToNormalizedPosition (4000.0 / length, false, true);
    deck->play();
    ASSERT_TRUE (pumpUntil ([&] { return deck->getCurrentPositionInMilliseconds() > 4500.0; }, 10000)) << "the deck plays";
    const auto first = capture (*views, window, "1");
    ASSERT_TRUE (pumpUntil ([&] { return views->waveform.getTimeLinePlayer().getTimeLineView().getCurrentTime() >= first.windowStart + 1000.0; },
                            10000))
        << "the views follow the playing deck";
    const auto second = capture (*views, window, "2");
    deck->pause();

    // The frames' times: a second of play and the part of a frame the views took last
    // (more only on a stalled message thread, which the bound below only a hang misses).
    const double played = second.windowStart - first.windowStart;
    EXPECT_GE (played, 1000.0);
    ASSERT_LT (played, 5000.0);

    // The waveform: the second frame is the first moved left by played / 10 ms per pixel.
    ASSERT_EQ (first.waveform.getWidth(), 720);
    ASSERT_EQ (first.waveform.getHeight(), 225);
    const Brightness before (first.waveform), after (second.waveform);
    int shift = 0;
    double best = std::numeric_limits<double>::max();
    for (int s = 0; s <= static_cast<int> (played / 10.0) + 50; ++s)
        if (const double d = differenceAtShift (before, after, s); d < best)
        {
            best = d;
            shift = s;
        }
    EXPECT_NEAR (shift, played / 10.0, 2.0) << "played " << played << " ms";
    EXPECT_LT (best * 4.0, differenceAtShift (before, after, 0)) << "the match stands out: " << best;
    EXPECT_GT (litPixels (first.waveform), 720 * 20) << "the waveform is drawn";

    // The overview: the head on screen where the view put it, moved by played / L x W.
    ASSERT_EQ (first.overview.getWidth(), 536);
    EXPECT_NEAR (whitestColumn (first.overview), first.headX, 1.0);
    EXPECT_NEAR (whitestColumn (second.overview), second.headX, 1.0);
    const double headMove = played / length * 536.0;
    EXPECT_NEAR (second.headX - first.headX, headMove, 1.5) << "W / 30 a second: " << 536.0 / 30.0;
    EXPECT_GT (litPixels (first.overview), 536 * 4) << "the envelope is drawn";

    RecordProperty ("played_ms", juce::String (played, 1).toStdString());
    RecordProperty ("waveform_shift_px", shift);
    RecordProperty ("head_move_px", second.headX - first.headX);

    EXPECT_GT (litPixels (first.title), 20) << "the title is written";
    EXPECT_GT (litPixels (first.tempo), 20) << "the tempo is written";

    window.close();
    views.reset();
    playertest::setSetting (playertest::Id::endOfTrackAlarm, 30);
}
