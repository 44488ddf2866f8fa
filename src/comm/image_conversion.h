#pragma once
// Conversions between the program in memory and the controller's program image, one pair per region.
// The program keeps presets and limits as decimal digits; the image keeps numbers in 16-bit and 32-bit
// fields in the byte order of the swap flag, and block numbers in embedded text fields 0-based.
#include "comm/program_image.h"
#include "model/program_model.h"
#include "model/run_time_error.h"

#include <QString>

namespace comm {

// A value of the program that its image field cannot hold. It is an overflow to callers that only report
// the error's description; message() says in plain words which block and value it is.
class ImageValueError : public model::RunTimeError {
  public:
    ImageValueError(QString what, qint64 value, qint64 lowest, qint64 highest);
    QString message() const;

  private:
    QString what_;
    qint64 value_, lowest_, highest_;
};

// Program to image. Each fills its region for every block, used or not; a value that does not fit raises
// ImageValueError before anything is written to a file.
void TimeSwitchesToImage(const model::ProgramData& p, DeviceImage& image, bool swap);
void CompareBlocksToImage(const model::ProgramData& p, DeviceImage& image, bool swap);
void LadderToImage(const model::ProgramData& p, DeviceImage& image);
void TimersToImage(const model::ProgramData& p, DeviceImage& image, bool swap);
void CountersToImage(const model::ProgramData& p, DeviceImage& image, bool swap);
void AnalogBlocksToImage(const model::ProgramData& p, DeviceImage& image, bool swap);
void TextMessagesToImage(const model::ProgramData& p, DeviceImage& image);
void HourMetersToImage(const model::ProgramData& p, DeviceImage& image, bool swap);
void AnalogScalingToImage(const model::ProgramData& p, DeviceImage& image, bool swap);

// Every region, in the order above; the reserved bytes stay as the caller gave them (zero).
void buildProgramImage(const model::ProgramData& p, DeviceImage& image, bool swap);

// Image to program. A field whose value cannot be stored (a negative number split into digits, a sum
// past 255) keeps what it held; fields the image does not carry are left alone.
void ImageToTimeSwitches(model::ProgramData& p, const DeviceImage& image, bool swap);
void ImageToCompareBlocks(model::ProgramData& p, const DeviceImage& image, bool swap);
void ImageToLadder(model::ProgramData& p, const DeviceImage& image);
void ImageToTimers(model::ProgramData& p, const DeviceImage& image, bool swap);
void ImageToCounters(model::ProgramData& p, const DeviceImage& image, bool swap);
void ImageToAnalogBlocks(model::ProgramData& p, const DeviceImage& image, bool swap);
// Raises an overflow for a block number of 255, which no block has.
void ImageToTextMessages(model::ProgramData& p, const DeviceImage& image);
void ImageToHourMeters(model::ProgramData& p, const DeviceImage& image, bool swap);
void ImageToAnalogScaling(model::ProgramData& p, const DeviceImage& image, bool swap);

// The first value of a controller's image that the program cannot hold (an element or coil-function code
// outside its table, a timer mode or unit no timer has, a number past its block's digits, a text field
// naming no block, an operand, time, operator, decimal point or unit outside its range), described for the
// user; empty when the image holds none.
QString FindImageFault(const DeviceImage& image, bool swap);

// Converts the image into a copy of the program and replaces the program's content with it only when
// the whole conversion succeeded; on an error (raised to the caller) the program is as it was.
void ImageToProgram(const DeviceImage& image, bool swap);

// Before a transfer: refuses, with a message naming the block and the value, a program that the image
// cannot hold, so that no command reaches the controller. True when every value fits.
bool CheckImageValues();

} // namespace comm
