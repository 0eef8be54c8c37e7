// The grid's typed value: what a cell, a tag or an option holds. It keeps the
// distinctions the grid relies on (nil against "", 32- against 64-bit
// integers, single against double, currency, date, colour, object) and gives
// each kind its value type code. Texts of values for display are made in
// DataSource_cells.cpp; number format strings live in NumberFormat.h.
#pragma once

#include "platform/core/color.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <variant>
#include <vector>

namespace TamrinDataView {

class Variant {
public:
    // In the order of the stored alternatives.
    enum class Kind : std::uint8_t {
        Nil,
        Boolean,
        Int32,
        Int64,
        Single,
        Double,
        Currency,
        Date,
        String,
        Color,
        Object
    };

    // Value type codes, as a column's VarType records them and sorting reads them.
    static constexpr std::int64_t kTypeNil = 0;
    static constexpr std::int64_t kTypeInt32 = 2;
    static constexpr std::int64_t kTypeInt64 = 3;
    static constexpr std::int64_t kTypeSingle = 4;
    static constexpr std::int64_t kTypeDouble = 5;
    static constexpr std::int64_t kTypeCurrency = 6;
    static constexpr std::int64_t kTypeDate = 7;
    static constexpr std::int64_t kTypeString = 8;
    static constexpr std::int64_t kTypeObject = 9;
    static constexpr std::int64_t kTypeBoolean = 11;
    static constexpr std::int64_t kTypeColor = 16;

    // Currency is fixed point with four decimals.
    static constexpr std::int64_t kCurrencyUnitsPerWhole = 10000;

    Variant() = default;
    Variant(bool value)
        : mValue(value) {}
    // Integers of up to 32 bits become Int32 (unsigned 32-bit values need 64).
    template <std::integral T>
    requires(!std::same_as<T, bool>) Variant(T value) {
        if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
            mValue = std::int32_t(value);
        else
            mValue = std::int64_t(value);
    }
    Variant(float value)
        : mValue(value) {}
    Variant(double value)
        : mValue(value) {}
    Variant(const QString& value)
        : mValue(value) {}
    Variant(QString&& value)
        : mValue(std::move(value)) {}
    Variant(const char* value)
        : mValue(QString::fromUtf8(value)) {}

    static Variant fromCurrency(double value);
    static Variant fromCurrencyUnits(std::int64_t tenThousandths);
    // seconds since 1904-01-01 00:00:00, counted in local wall-clock time
    static Variant fromDate(double secondsSince1904);
    static Variant fromColor(imvaro::ColorValue color);
    template <typename T> static Variant fromObject(std::shared_ptr<T> object) {
        Variant v;
        if (object)
            v.mValue = ObjectRef{std::static_pointer_cast<void>(std::move(object)), &typeid(T)};
        return v;
    }

    Kind kind() const { return Kind(mValue.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isString() const { return kind() == Kind::String; }
    bool isNumber() const;
    // The value type code of the kind (kTypeNil for nil).
    std::int64_t VarType() const;

    // Conversions answer nothing when the value cannot be read that way.
    std::optional<double> toDouble() const;
    std::optional<std::int64_t> toInt64() const;
    // The text form: nil gives "", an object gives nothing.
    std::optional<QString> toText() const;
    QString toString() const { return toText().value_or(QString()); }
    bool toBool() const;

    // The text itself when this holds a String, else null; no copy.
    const QString* stringValue() const { return std::get_if<QString>(&mValue); }

    // The object when this holds one of exactly type T.
    template <typename T> std::shared_ptr<T> toObject() const {
        if (const auto* ref = std::get_if<ObjectRef>(&mValue); ref && *ref->type == typeid(T))
            return std::static_pointer_cast<T>(ref->object);
        return {};
    }

    // Same kind and payload; numbers of different kinds compare by value;
    // objects by identity.
    bool operator==(const Variant& other) const;

private:
    struct CurrencyUnits {
        std::int64_t units;
    };
    struct DateSeconds {
        double seconds;
    };
    struct ColorBox {
        imvaro::ColorValue color;
    };
    struct ObjectRef {
        std::shared_ptr<void> object;
        const std::type_info* type;
    };

    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, CurrencyUnits,
                 DateSeconds, QString, ColorBox, ObjectRef>
        mValue;
};

using VariantArray = std::vector<Variant>;

// Dates of the grid are seconds since 1904-01-01 00:00:00 in local wall-clock
// time, so whole days are multiples of 86,400 whatever the time zone does.
inline constexpr double kSecondsPerDay = 86400.0;
QDate dateEpoch1904();
// Nothing for NaN, infinities and dates beyond a few million years.
std::optional<QDateTime> dateTimeFrom1904Seconds(double seconds);
double secondsSince1904(const QDateTime& local);

} // namespace TamrinDataView
