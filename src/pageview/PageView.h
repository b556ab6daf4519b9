#pragma once
// The page view of the tab "ページ": the shown page's pixels (`PageBitmap`), the zoom, the
// marking tools with their colour, width and font, the rotations and undo. Every mark and
// turn changes `PageBitmap` in memory only; the page tab writes it back to the page's file.
// The view shows `PageBitmap` with the rubber shape of a drag over it; it keeps no second
// full-size copy of the page.

#include "pageview/ImageUnit.h"
#include "pageview/PaintTools.h"
#include "pageview/UndoStore.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPainter;
class QScrollArea;
class QToolButton;
class TPageCanvas;

// The controls of the tab "ページ" that the view drives; the main window builds them.
struct TPageViewControls {
    QToolButton* PenBtn;
    QToolButton* EraserBtn;
    QToolButton* LineBtn;
    QToolButton* CurcleBtn;
    QToolButton* SquareBtn;
    QToolButton* SpoitBtn;
    QToolButton* StrSetBtn;
    QToolButton* DispToolBtn;
    QFrame* ColorPanel;
    QComboBox* DotSizeBox;
    QComboBox* StrBox;
    QToolButton* UndoBtn;
    QScrollArea* ScrollBox1;
};

class TPageView : public QObject, private TToolEnvironment {
    Q_OBJECT

public:
    static constexpr int ZoomCount = 11;
    static const double ZoomSteps[ZoomCount];

    // `status` shows a text in a status bar panel (0 or 1).
    TPageView(const TPageViewControls& controls, std::function<void(int, const QString&)> status,
              QObject* parent = nullptr);
    ~TPageView() override;

    TPageCanvas* canvas() const { return canvas_; }
    // The layout area into which the save stretches pages, asked afresh at every mark; an
    // empty size when the save does not stretch them. A page the save will reduce gets its
    // marks drawn larger by the same factor, so that they are filed at the size they have on
    // a page that is not reduced.
    void SetFiledArea(std::function<QSize()> area) { filedArea_ = std::move(area); }
    const QImage& PageBitmap() const { return page_; }

    // ---- Page ---------------------------------------------------------------------------
    // Loads an image file into PageBitmap and shows it (RefreshPageView). On failure the view
    // shows no page (never the one before it) and false is returned.
    bool LoadPage(const QString& path);
    // Shows a page decoded already, with its smoothed reduction when one was made for this
    // zoom, as LoadPage would show its file.
    void ShowPage(QImage page, const QImage& reduction = QImage());
    // True while the shown page has had no mark, turn or other step since it was shown: its
    // pixels are still those decoded from its file.
    bool Untouched() const { return untouched_; }
    // Forgets the page: nothing shown, no undo steps.
    void ClearPage();
    bool HasPage() const { return !page_.isNull(); }
    // True when the pixels differ from what the page's file holds: changed since it was
    // loaded or last written, and not all undone.
    bool PageChanged() const;
    // Writes PageBitmap to `path` whole (a temporary file renamed over it) in the format its
    // extension names: JPEG at quality 80, PNG, BMP or TIFF. False when it could not be
    // written; the file is then as it was.
    bool WritePage(const QString& path);
    // The reset when a page is shown from the tab: undo emptied, zoom index `zoomIndex`
    // (clamped), no tool, black pen of width 3, text font from the text box.
    void ResetTools(int zoomIndex);
    void ClearUndo();
    const TUndoStore& undoStore() const { return undo_; }
    TUndoStore& undoStore() { return undo_; }

    // ---- Zoom -------------------------------------------------------------------------------
    void SetZoomIndex(int index);
    int ZoomIndex() const { return zoomIndex_; }
    double ZoomFactor() const { return ZoomSteps[zoomIndex_]; }
    // A view point in page pixels: each coordinate divided by the factor, fraction dropped.
    QPoint ToImagePoint(const QPoint& viewPoint) const;
    // Sizes the view to the page at the zoom factor and shows PageBitmap afresh.
    void RefreshPageView();
    void ZoomInBtnClick();
    void ZoomOutBtnClick();
    // The zoom factor as status panel 0 shows it: 1.00, 0.17, 5.64.
    QString ZoomText() const;

    // ---- Tools ------------------------------------------------------------------------------
    void ChooseTool(TTool tool);
    // The tool buttons: each chooses its tool.
    void PenBtnClick() { ChooseTool(TTool::Pen); }
    void EraserBtnClick() { ChooseTool(TTool::Eraser); }
    void LineBtnClick() { ChooseTool(TTool::Line); }
    void CurcleBtnClick() { ChooseTool(TTool::Circle); }
    void SquareBtnClick() { ChooseTool(TTool::Square); }
    void SpoitBtnClick() { ChooseTool(TTool::Spoit); }
    void StrSetBtnClick() { ChooseTool(TTool::Text); }
    TTool Tool() const { return tool_; }
    bool Drawing() const { return drawing_; }
    QColor PenColor() const { return penColor_; }
    // The width and font as chosen; the marks on a page the save reduces are drawn with
    // MarkWidth and MarkFont.
    int PenWidth() const { return penWidth_; }
    QFont TextFont() const { return textFont_; }
    int MarkWidth() const;
    QFont MarkFont() const;
    QColor TextFontColor() const { return textColor_; }
    void ColorBtnClick();
    // The pen's colour, shown on the colour swatch.
    void SetPenColor(const QColor& color);
    void DotSizeBoxClick(int entry);
    void StrPropertyBtnClick();
    void UndoBtnClick();
    void RotLeftBtnClick();
    void RotRieghtBtnClick();
    void UpDownBtnClick();
    // Ends a drag in progress without painting more; what it painted stays.
    void EndDrawing();

    // ---- Pointer on the view (view coordinates) ------------------------------------------
    void Image1MouseDown(Qt::MouseButton button, const QPoint& viewPoint);
    void Image1MouseMove(const QPoint& viewPoint);
    void Image1MouseUp(Qt::MouseButton button, const QPoint& viewPoint);
    // Paints the rubber shape of a drag; the canvas calls it after the page.
    void paintRubber(QPainter& painter) const;
    QLabel* textPreview() const { return TextDisplay; }

private:
    // TToolEnvironment
    void paintPage(const QRect& bounds, const std::function<void(QPainter&)>& paint) override;
    QColor pagePixel(const QPoint& at) const override;
    void pickColor(const QColor& color) override;
    void rubberMoved(const QRect& was, const QRect& is) override;
    QColor penColor() const override { return penColor_; }
    int penWidth() const override { return MarkWidth(); }
    QFont textFont() const override { return MarkFont(); }
    QColor textColor() const override { return textColor_; }
    QString text() const override;

    // Pushes an undo step, with the warning from the twelfth step on.
    void pushUndoStep();
    void budgetExceeded(bool dropped);
    void zoomTo(int index);
    void turn(void (TImageUnit::*operation)(const QImage&));
    void showPenColor();
    void placePreview(const QPoint& viewPoint);
    void updatePreviewFont();
    void markStored();
    // How many times over the save will reduce the page: 1 when it will not.
    double markScale() const;

    TPageViewControls c_;
    TImageUnit imageUnit_; // the turns
    std::function<void(int, const QString&)> status_;
    std::function<QSize()> filedArea_;
    TPageCanvas* canvas_ = nullptr;
    QLabel* TextDisplay = nullptr;

    QImage page_;
    TUndoStore undo_;
    TUndoStore::State stored_; // the undo state whose pixels the page's file holds
    int zoomIndex_ = 5;
    TTool tool_ = TTool::None;
    std::unique_ptr<TPaintTool> toolObject_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 3;
    QFont textFont_;
    QColor textColor_ = Qt::black;
    bool drawing_ = false;
    bool untouched_ = false;
    QPoint pressPoint_, currentPoint_;
};
