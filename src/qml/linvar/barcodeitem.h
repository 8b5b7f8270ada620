#ifndef LINVAR_QML_BARCODEITEM_H
#define LINVAR_QML_BARCODEITEM_H

#include "barcodefactory.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

#include <memory>

namespace Linvar {

class AbstractBarcode;

// A symbol of one of the generators, drawn centred at the largest whole-factor enlargement that
// fits the item, pixel for pixel. Its implicit size is the generator's preferred size.
class BarcodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(BarcodeType barcodeType READ barcodeType WRITE setBarcodeType NOTIFY barcodeTypeChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(qreal minimumWidth READ minimumWidth NOTIFY symbolChanged)
    Q_PROPERTY(qreal minimumHeight READ minimumHeight NOTIFY symbolChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY symbolChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)

public:
    // The generators' types under names QML can reach (Barcode.TypeQRCode). QML may assign any
    // integer; the fixed type makes every one a valid value, and those outside the table give no
    // symbol.
    enum BarcodeType : qint32 {
        TypeNone = Linvar::TypeNone,
        TypeQRCode = Linvar::TypeQRCode,
        TypeDataMatrix = Linvar::TypeDataMatrix,
        TypeAztec = Linvar::TypeAztec,
        TypeCode39 = Linvar::TypeCode39,
        TypeCode93 = Linvar::TypeCode93,
        TypeCode128 = Linvar::TypeCode128,
        TypePdf417 = Linvar::TypePdf417,
        TypeEan13 = Linvar::TypeEan13,
    };
    Q_ENUM(BarcodeType)

    explicit BarcodeItem(QQuickItem *parent = nullptr);
    ~BarcodeItem() override;

    QString content() const;
    void setContent(const QString &content);
    BarcodeType barcodeType() const;
    void setBarcodeType(BarcodeType type);
    QColor foregroundColor() const;
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // The generator's minimum size; -1 when there is no symbol.
    qreal minimumWidth() const;
    qreal minimumHeight() const;
    // False when the content is empty or the generator cannot encode it; nothing is painted then.
    bool isValid() const;
    // The generator's reason for giving no symbol; empty while valid, without content, without a
    // generator (TypeNone or an unknown type) or when the generator gave none.
    QString errorString() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void contentChanged();
    void barcodeTypeChanged();
    void foregroundColorChanged();
    void backgroundColorChanged();
    void symbolChanged();
    void errorStringChanged();

protected:
    // The generator for type, owned by the item; nullptr for no symbol. The factory's by default;
    // an override takes effect from the first change of barcodeType, as the constructor's call
    // runs this class's version.
    virtual AbstractBarcode *createGenerator(BarcodeType type) const;

    // Qt 6 renamed the geometry hook.
#if QT_VERSION_MAJOR >= 6
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
#else
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
#endif
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    qreal devicePixelRatio() const;
    void recreateBarcode();
    void symbolChange();
    void refreshModules();
    void updateImplicitSize();

    std::unique_ptr<AbstractBarcode> m_barcode; // null for TypeNone and unknown types
    // The generator's symbol at one pixel per module, what paint() scales; null when not valid.
    QImage m_modules;
    QString m_content;
    BarcodeType m_type = TypeQRCode;
    QColor m_foregroundColor = Qt::black;
    QColor m_backgroundColor = Qt::white;
    QSizeF m_minimumSize = QSizeF(-1, -1);
    bool m_valid = false;
    QString m_errorString;
};

} // namespace Linvar

#endif
