// The sentence control's cost by sentence length: a sentence laid out and painted into an
// image of the control's size as the diagram page shows a new problem (every word laid out,
// the ones below the control not painted), the same painted whole into an image as tall as
// the sentence, and a click's hit test on its last word.
// Counters: per_word is the time divided by the sentence's words.
// Arguments: words, width in pixels, kind (0 diagram words, 1 mechanics words whose
// capitals and full stops are still to be marked, so that the first paint changes their text).

#include "diagram/SentenceLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

using namespace diagram;

namespace {

// The diagram page's sentence: the main window at its smallest (640 px) less the page's
// padding of 24 px on each side, and a narrow control that wraps after a word or two.
constexpr int kPageWidth = 640 - 2 * 24;
constexpr int kNarrowWidth = 120;
// The sentence area of the diagram page in a maximised window on a small screen.
constexpr int kControlHeight = 400;

const QStringList& vocabulary()
{
    static const QStringList words = {
        QStringLiteral("The"),       QStringLiteral("quick"),  QStringLiteral("brown"),
        QStringLiteral("fox"),       QStringLiteral("jumped"), QStringLiteral("over"),
        QStringLiteral("several"),   QStringLiteral("lazy"),   QStringLiteral("dogs"),
        QStringLiteral("yesterday"), QStringLiteral("and"),    QStringLiteral("everyone"),
        QStringLiteral("laughed."),
    };
    return words;
}

// A sentence of count words as the phrase reader builds it: added between BeginUpdate and
// EndUpdate, then sized to the control.
// wholeHeight: the control is made as tall as the sentence, so that every word is painted.
std::unique_ptr<TSentenceLayout> makeSentence(int count, int width, bool mechanics,
                                              bool wholeHeight)
{
    auto sentence = std::make_unique<TSentenceLayout>();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    sentence->SetFont(font);
    sentence->BackgroundColor = 0xffffff;
    sentence->BorderPenStyle = Qt::NoPen;
    sentence->setSize(QSize(width, kControlHeight));
    sentence->BeginUpdate();
    const QStringList& words = vocabulary();
    for (int i = 0; i < count; ++i) {
        // Every word distinct, as the layout's measuring gains nothing from repeats then.
        QString text = words[i % words.size()];
        if (i >= words.size())
            text.insert(text.endsWith(u'.') ? text.size() - 1 : text.size(),
                        QString::number(i / words.size()));
        if (mechanics)
            sentence->Add(text, TPunctuationSet{PUNC_CAPITALIZATION, PUNC_PERIOD}, -1);
        else
            sentence->Add(text, TSpeechPartSet{PS_NOUN}, -1);
    }
    sentence->EndUpdate();
    if (wholeHeight) {
        const TSVWord& last = *sentence->GetWord(count - 1);
        sentence->setSize(QSize(width, last.Top + last.Height + sentence->LineHeight()));
    }
    return sentence;
}

void setPerWord(benchmark::State& state, int words)
{
    state.counters["per_word"] = benchmark::Counter(
        double(words), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void layoutAndPaint(benchmark::State& state, bool wholeHeight)
{
    const int words = int(state.range(0));
    const int width = int(state.range(1));
    const bool mechanics = state.range(2) != 0;
    const QSize size = makeSentence(words, width, mechanics, wholeHeight)->size();
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        std::unique_ptr<TSentenceLayout> sentence =
            makeSentence(words, width, mechanics, wholeHeight);
        QPainter painter(&image);
        sentence->Paint(painter);
        // Every word is laid out, whether it shows or not.
        if (sentence->GetWord(words - 1)->Width <= 0)
            state.SkipWithError("the last word was not laid out");
        benchmark::DoNotOptimize(image.constBits());
    }
    setPerWord(state, words);
}

void BM_LayoutAndPaint(benchmark::State& state)
{
    layoutAndPaint(state, false);
}

// Beyond what the page shows: a tall image costs its pixels, so this grows faster than
// the words once the image no longer fits the processor's caches.
void BM_PaintWholeSentence(benchmark::State& state)
{
    layoutAndPaint(state, true);
}

void BM_ClickLastWord(benchmark::State& state)
{
    const int words = int(state.range(0));
    const int width = int(state.range(1));
    std::unique_ptr<TSentenceLayout> sentence = makeSentence(words, width, false, true);
    int clicked = -1;
    sentence->OnWordClick = [&clicked](TSVWord& word) { clicked = word.Index; };
    const QPoint centre = sentence->GetWord(words - 1)->BoundsRect().center();
    for (auto _ : state) {
        sentence->DoMouseMove(centre.x(), centre.y());
        sentence->Clicked();
        benchmark::DoNotOptimize(clicked);
    }
    if (clicked != words - 1)
        state.SkipWithError("the click did not find the last word");
    setPerWord(state, words);
}

void sentenceArgs(benchmark::internal::Benchmark* bench, bool withKind)
{
    for (int kind : {0, 1}) {
        for (int width : {kPageWidth, kNarrowWidth}) {
            for (int words : {20, 200, 2000}) {
                if (withKind)
                    bench->Args({words, width, kind});
                else
                    bench->Args({words, width});
            }
        }
        if (!withKind)
            break;
    }
    bench->ArgNames(withKind ? std::vector<std::string>{"words", "width", "mechanics"}
                             : std::vector<std::string>{"words", "width"});
    // Qt may paint large images on helper threads: count their time too.
    bench->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LayoutAndPaint)->Apply([](auto* b) { sentenceArgs(b, true); });
BENCHMARK(BM_PaintWholeSentence)->Apply([](auto* b) { sentenceArgs(b, true); });
BENCHMARK(BM_ClickLastWord)->Apply([](auto* b) { sentenceArgs(b, false); });

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
