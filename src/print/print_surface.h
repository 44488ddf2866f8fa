#pragma once
// The print surface every printout draws on: text lines at a current position, single dots, pictures,
// page breaks and the end of the document, all placed in twips from the top-left corner of the printable
// area. One surface writes to a printer or a PDF file through Qt Print Support; tests may put their own
// surface under the page model to read what each page received.
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QPrinter;
class QTemporaryFile;

namespace print {

constexpr int16_t kPortrait = 1;
constexpr int16_t kLandscape = 2;

class PrintSurface {
  public:
    virtual ~PrintSurface() = default;

    // Prints one line at the current position; a tab moves on to the next tab stop. The position then
    // moves to the left edge of the next line.
    virtual void Print(const QString& text) = 0;
    // A dot of DrawWidth printer pixels centred on the point, in black. The position moves to the dot.
    virtual void PSet(double x, double y) = 0;
    virtual void PaintPicture(const QImage& picture, double x, double y, double width, double height) = 0;
    // Ends the page; the next output begins a new one, so ending the document right after adds no page.
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;

    virtual int16_t Orientation() const = 0;
    virtual void setOrientation(int16_t orientation) = 0;
    // The printable area in twips.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;

    double CurrentX = 0;
    double CurrentY = 0;
    int DrawWidth = 1;
};

// A surface on a QPrinter, which the print dialog has set up or which writes a PDF file. The end of a
// document that could not reach its PDF file (a folder that is missing, a full disk) is told with the
// file and the reason.
class PrinterSurface : public PrintSurface {
  public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
    ~PrinterSurface() override;

    void Print(const QString& text) override;
    void PSet(double x, double y) override;
    void PaintPicture(const QImage& picture, double x, double y, double width, double height) override;
    void NewPage() override;
    void EndDoc() override;
    int16_t Orientation() const override;
    void setOrientation(int16_t orientation) override;
    double ScaleWidth() const override;
    double ScaleHeight() const override;

    QPrinter& printer() { return *printer_; }
    // The distance of two text lines and of two tab stops, in twips.
    double lineHeight() const;
    static constexpr double kTabWidth = 576;

  private:
    QPainter& painterForOutput();
    void beginDocument();
    // Empty when the PDF drawn so far now stands in its file, else why it does not.
    QString deliverPdf();
    double twipsPerPixel() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    // A PDF is drawn into a private draft first and copied into the chosen file when the document ends.
    QString pdfTarget_;
    std::unique_ptr<QTemporaryFile> pdfDraft_;
    bool newPagePending_ = false;
    bool ended_ = false;
};

// The printer every job starts from: high resolution, Arial (Liberation Sans), portrait or landscape.
std::unique_ptr<QPrinter> makePrinter();

} // namespace print
