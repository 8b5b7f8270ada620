// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_QML_BARCODEITEM_H
#define LINVAR_QML_BARCODEITEM_H

#include "barcodefactory.h"
#include "barcodeoptions.h"
#include "symbologytable_p.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>

#include <memory>

namespace Linvar {

class AbstractBarcode;

// A symbol of one of the generators, drawn centred at the largest whole-factor enlargement that
// fits the item, pixel for pixel. Its implicit size is the generator's preferred size.
//
// It is drawn by the scene graph from textures whose memory does not grow with the item: the
// enlarged symbol while that takes at most MaxTextureSide pixels a side, past that the symbol at
// one pixel a module, scaled with nearest filtering (in tiles a texture can hold), without its
// human-readable text.
class BarcodeItem : public QQuickItem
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
    Q_PROPERTY(bool showText READ showText WRITE setShowText NOTIFY showTextChanged)
    Q_PROPERTY(QByteArray binaryContent READ binaryContent WRITE setBinaryContent NOTIFY binaryContentChanged)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground NOTIFY fillBackgroundChanged)
    Q_PROPERTY(int quietZone READ quietZone WRITE setQuietZone NOTIFY optionsChanged)
    Q_PROPERTY(int barHeight READ barHeight WRITE setBarHeight NOTIFY optionsChanged)
    Q_PROPERTY(bool gs1 READ isGs1 WRITE setGs1 NOTIFY optionsChanged)
    Q_PROPERTY(int errorCorrection READ errorCorrection WRITE setErrorCorrection NOTIFY optionsChanged)
    Q_PROPERTY(int minimumVersion READ minimumVersion WRITE setMinimumVersion NOTIFY optionsChanged)
    Q_PROPERTY(int minimumLayers READ minimumLayers WRITE setMinimumLayers NOTIFY optionsChanged)
    Q_PROPERTY(int dataMatrixShape READ dataMatrixShape WRITE setDataMatrixShape NOTIFY optionsChanged)
    Q_PROPERTY(QFont textFont READ textFont WRITE setTextFont NOTIFY optionsChanged)
    Q_PROPERTY(bool quietZoneMarks READ quietZoneMarks WRITE setQuietZoneMarks NOTIFY optionsChanged)
    Q_PROPERTY(int aztecEncodingMode READ aztecEncodingMode WRITE setAztecEncodingMode NOTIFY optionsChanged)

public:
    // The generators' types under names QML can reach (Barcode.TypeQRCode), one a row of the
    // symbology table. QML may assign any integer; the fixed type makes every one a valid value,
    // and those outside the table give no symbol.
#define LINVAR_QML_TYPE(typeId, type, formatId, format, engine, capabilities, title, aliases) \
    Type##typeId = Linvar::Type##typeId,
    enum BarcodeType : qint32 { TypeNone = Linvar::TypeNone, LINVAR_SYMBOLOGIES(LINVAR_QML_TYPE) };
#undef LINVAR_QML_TYPE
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
    // False when the content is empty, the generator cannot encode it, the item is smaller
    // than the symbol at one pixel a module, or it cannot be drawn (too large an item, a texture
    // that could not be made); no symbol is painted then.
    bool isValid() const;
    // The generator's reason for giving no symbol, or why a symbol cannot be drawn; empty while
    // valid, without content, without a generator (TypeNone or an unknown type), while the item
    // is too small, or when the generator gave none.
    QString errorString() const;
    // Human-readable text under linear symbols (AbstractBarcode::showText()), in textFont at the
    // window's pixel ratio; off by default. Matrix types refuse it: no symbol, and errorString.
    bool showText() const;
    void setShowText(bool show);

    // Bytes to encode as they are; setting them (not empty) replaces the text content for the
    // generator until content is set again.
    QByteArray binaryContent() const;
    void setBinaryContent(const QByteArray &bytes);
    // Paints the background colour over the whole item, not only under the symbol; off by default.
    bool fillBackground() const;
    void setFillBackground(bool fill);

    // Options handed to the generator, kept across type changes; each applies to the types
    // named, and the default (-1, or 0 and false) leaves the generator's own choice.
    int quietZone() const; // modules, every type (AbstractBarcode::setQuietZone)
    void setQuietZone(int modules);
    int barHeight() const; // linear types, 1 by default
    void setBarHeight(int rows);
    bool isGs1() const; // Code 128, QR Code, Data Matrix, Aztec
    void setGs1(bool gs1);
    // QR Code 1 to 4 (L, M, Q, H), PDF417 0 to 8, Aztec 5 to 90 (percent); -1 for the default.
    int errorCorrection() const;
    void setErrorCorrection(int level);
    int minimumVersion() const; // QR Code, 1 to 40; 0 for any
    void setMinimumVersion(int version);
    int minimumLayers() const; // Aztec, 1 to 32; 0 for any
    void setMinimumLayers(int layers);
    int dataMatrixShape() const; // DataMatrixBarcode::Shape: 0 square, 1 rectangular, 2 automatic
    void setDataMatrixShape(int shape);
    // The text's font (AbstractBarcode::textFont()); the generator's own until set.
    QFont textFont() const;
    void setTextFont(const QFont &font);
    // The retail layouts' quiet-zone marks (AbstractBarcode::quietZoneMarks()); off by default.
    bool quietZoneMarks() const;
    void setQuietZoneMarks(bool marks);
    int aztecEncodingMode() const; // AztecBarcode::EncodingMode, greedy (0) by default
    void setAztecEncodingMode(int mode);

    // Draws what the item shows onto painter, in the item's coordinates (for printing, say).
    // The scene graph does not call it.
    virtual void paint(QPainter *painter);

    static constexpr int MaxTextureSide = 4096; // pixels of an enlarged texture, each side

Q_SIGNALS:
    void contentChanged();
    void barcodeTypeChanged();
    void foregroundColorChanged();
    void backgroundColorChanged();
    void symbolChanged();
    void errorStringChanged();
    void showTextChanged();
    void binaryContentChanged();
    void fillBackgroundChanged();
    void optionsChanged();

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
    // Called on the render thread while the GUI thread is blocked.
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    // Where the enlarged symbol goes, in device pixels of the item: whole factors across and
    // down, and the whole pixel left of and above the centre.
    struct Placement {
        bool valid = false; // the item holds the symbol, at a size an int can count
        qreal left = 0;
        qreal top = 0;
        qreal sx = 0;
        qreal sy = 0;
    };
    Placement placement() const;
    QString appendSymbol(QSGNode *root, const Placement &place);
    QString drawError() const;
    void setDrawError(const QString &reason);
    qreal devicePixelRatio() const;
    void recreateBarcode();
    void symbolChange();
    void refreshModules();
    void updateImplicitSize();
    bool holdsSymbol() const;
    void updateValid();
    void applyOptions();
    void optionChange();
    void applyContent();

    std::unique_ptr<AbstractBarcode> m_barcode; // null for TypeNone and unknown types
    // The generator's symbol at one pixel per module, what paint() scales; null when not valid.
    QImage m_modules;
    QString m_content;
    BarcodeType m_type = TypeQRCode;
    QColor m_foregroundColor = Qt::black;
    QColor m_backgroundColor = Qt::white;
    QSizeF m_minimumSize = QSizeF(-1, -1);
    bool m_valid = false;          // m_symbolValid, and the item holds the symbol
    bool m_symbolValid = false;    // the generator gave a symbol
    bool m_changingSymbol = false; // within symbolChange()
    QString m_errorString;         // the generator's
    QString m_drawError;           // why a valid symbol cannot be drawn at the item's size
    QByteArray m_binaryContent;
    bool m_useBinary = false; // the generator has m_binaryContent rather than m_content
    bool m_fillBackground = false;
    BarcodeOptions m_options; // handed to every generator the item makes
};

} // namespace Linvar

#endif
