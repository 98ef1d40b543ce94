// Records applied to cards without a window: the row accessor, the card of one row
// and every row's card on one thread and on many.
#include <QThreadPool>

#include "../codes/zxingdecode.h"
#include "batchsupport.h"
#include "batch/recordapply.h"
#include "codes/code39.h"
#include "codes/elementdata.h"
#include "codes/qrmaker.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "testsupport.h"

namespace {

QByteArray Png(const QColor& colour)
{
    return batchtest::PictureBytes(40, 30, colour);
}

// A photo, a name, a Code 39 and a QR code, each bound to the row.
RecordBatch NameCardBatch()
{
    QImage canvas;
    QString data = QStringLiteral("CODE 39");
    const QByteArray barcode = Code39Encoder().Render(canvas, data, 60, 18, 0, Code39Encoder::kCode39, 10);
    const QString qrData = QStringLiteral("QR;4;0;0;中;$[名字]");
    QrMakerControl control;
    QrControlWrapper maker;
    maker.Bind(&control);
    maker.SetText(SplitCodeElementData(qrData).payload);
    RecordBatch batch;
    batch.design = {batchtest::BuiltPicture(Png(Qt::green), QStringLiteral("png"), {20, 110, 150, 180}), batchtest::Text(QStringLiteral("姓名"), {20, 20, 10, 10}),
                    batchtest::BuiltPicture(barcode, QStringLiteral("TX;1;0;60;18;$CODE 39"), {200, 340, 600, 180}),
                    batchtest::BuiltPicture(maker.MakePicture(350, 350, 0), qrData, {640, 20, 240, 240})};
    batch.templates = {QStringLiteral("[照片]"), QStringLiteral("[名字]"), QStringLiteral("[名字]"), qrData};
    batch.cardSize = kCardSize90x55;
    return batch;
}

QColor PhotoColour(int row)
{
    return QColor::fromRgb((row * 37) % 256, (row * 91) % 256, 200);
}

QString Name(int row)
{
    return QStringLiteral("ROW%1").arg(row);
}

RecordSet DistinctRows(int count)
{
    RecordSet table;
    table.AddField(QStringLiteral("名字"), AdoType::VarWChar);
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    for (int r = 0; r < count; ++r)
        table.AddRow({TextValue(Name(r)), BytesValue(Png(PhotoColour(r)))});
    return table;
}

class RecordApply : public StateTest {};

} // namespace

TEST_F(RecordApply, RowAtReadsAnyRowWithoutMovingTheSet)
{
    const RecordSet table = DistinctRows(3);
    RecordSet moved = table;
    moved.MoveTo(2);
    EXPECT_EQ(moved.RowAt(0).ReadText(QStringLiteral("名字")), Name(0));
    EXPECT_EQ(moved.RowAt(1).ReadBytes(QStringLiteral("照片")), Png(PhotoColour(1)));
    EXPECT_EQ(moved.Position(), 2);
    EXPECT_EQ(moved.ReadText(QStringLiteral("名字")), Name(2));
    for (const int outside : {-1, 3})
        EXPECT_TRUE(moved.RowAt(outside).ReadText(QStringLiteral("名字")).isEmpty()) << outside;
    EXPECT_TRUE(moved.RowAt(0).ReadText(QStringLiteral("没有")).isEmpty());
}

// Each card carries its own row's name, barcode, QR code and photo, read back by
// zxing and by the photo's pixels; an undecodable or empty photo leaves no picture.
TEST_F(RecordApply, EveryCardCarriesItsOwnRow)
{
    RecordSet table = DistinctRows(3);
    table.AddRow({TextValue(QStringLiteral("BAD")), BytesValue(QByteArray("not a picture"))});
    table.AddRow({TextValue(QStringLiteral("NONE")), BytesValue(QByteArray())});
    const RecordBatch batch = NameCardBatch();
    MadePictureCache made;
    for (int r = 0; r < table.RecordCount(); ++r) {
        SCOPED_TRACE(r);
        const PrintListEntry card = RecordCard(batch, table.RowAt(r), made);
        const QString name = table.RowAt(r).ReadText(QStringLiteral("名字"));
        EXPECT_EQ(card.Elements[1].Content, name);
        const QImage picture = RenderPrintCard(card);
        EXPECT_EQ(DecodeCode39(picture), name.toLatin1());
        EXPECT_EQ(DecodeQr(picture), name.toLatin1());
        if (r < 3)
            EXPECT_EQ(picture.pixelColor(95, 200), PhotoColour(r));
        else
            EXPECT_TRUE(card.Elements[0].Data.isEmpty());
    }
}

TEST_F(RecordApply, SameCardsInRecordOrderOnOneThreadAndOnMany)
{
    const RecordSet table = DistinctRows(48);
    const RecordBatch batch = NameCardBatch();
    QThreadPool one;
    one.setMaxThreadCount(1);
    QThreadPool many;
    many.setMaxThreadCount(8);
    MadePictureCache madeAlone;
    MadePictureCache madeTogether;
    const PrintList alone = RecordCards(batch, table, madeAlone, &one);
    const PrintList together = RecordCards(batch, table, madeTogether, &many);
    ASSERT_EQ(alone.size(), size_t(table.RecordCount()));
    ASSERT_EQ(together.size(), alone.size());
    for (size_t r = 0; r < alone.size(); ++r) {
        EXPECT_EQ(together[r].Elements, alone[r].Elements) << r;
        EXPECT_EQ(together[r].Elements[1].Content, Name(int(r)));
    }
}
