/*
 * Turns a scheme and its chosen colours into a scaled resistance, its tolerance limits and the two
 * Turkish result lines. evaluateBands looks up every slot of the scheme, joins the digits, applies
 * the multiplier, picks a unit suffix and computes the limits in that unit. The line builders run
 * last because they read the finished numbers from the Evaluation. A missing or unsuitable colour
 * throws BandError before anything is computed.
 */
#include "core/evaluation.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "core/number_format.h"

namespace core {
namespace {

// What an error message calls each slot, by slot number.
constexpr std::array<std::string_view, 6> slotDescriptions{
    "first digit", "second digit", "multiplier", "tolerance", "third digit", "temperature coefficient"};

std::string slotTitle(int slotNumber) {
    return "band slot " + std::to_string(slotNumber) + " (" +
           std::string(slotDescriptions[static_cast<std::size_t>(slotNumber - 1)]) + ")";
}

// An empty name is reported apart from a wrong one, so the message can say that this scheme needs
// the slot filled.
TableNumber lookUp(BandScheme scheme, const BandSlot& slot, const SlotColours& colours) {
    const std::string_view name = colours.get(slot.number);
    if (name.empty()) {
        throw BandError(slotTitle(slot.number) + " is empty (\"\"), but the " +
                        std::to_string(bandCount(scheme)) + "-band scheme needs a colour there");
    }
    const std::optional<TableNumber> value = roleValue(slot.role, name);
    if (!value) throw BandError(slotTitle(slot.number) + ": \"" + std::string(name) + "\" is not one of its colours");
    return *value;
}

// Throws std::bad_variant_access for a fraction, so it is meant for digits and coefficients, which
// the header's static assertions keep whole.
constexpr std::int64_t wholeValue(const TableNumber& number) { return std::get<std::int64_t>(number); }

double asDouble(const TableNumber& number) {
    return std::visit([](auto n) { return static_cast<double>(n); }, number);
}

// The largest product, 999 × 10^9, must convert to double without rounding.
static_assert(999 * wholeValue(multiplierTable[9].value) < (std::int64_t{1} << std::numeric_limits<double>::digits));

// Fixed texts of the two lines.
constexpr std::string_view valuePrefix = "Direnç değeri ";
constexpr std::string_view tolerancePrefix = ", toleransı ±";
constexpr std::string_view coefficientPrefix = ", sıcaklık katsayısı da ";
constexpr std::string_view coefficientUnit = "ppm/°C dır.";
constexpr std::string_view firstLineEnd = ".";
constexpr std::string_view rangePrefix = "Direnç, ";
constexpr std::string_view rangeMiddle = " ile ";
constexpr std::string_view rangeEnd = " arasındadır.";
constexpr std::size_t suffixChars = 1;

// Each line is written into one buffer and copied out once.
class LineWriter {
public:
    static constexpr std::size_t capacity = 1536;

    // Appends without a bounds check; the static assertions below the class prove that both line
    // layouts fit.
    LineWriter& text(std::string_view s) {
        end_ = std::copy(s.begin(), s.end(), end_);
        return *this;
    }
    LineWriter& fixed3(double value) {
        end_ = writeFixed3(end_, value);
        return *this;
    }
    LineWriter& plain(const TableNumber& number) {
        end_ = writePlain(end_, number);
        return *this;
    }
    std::string str() const { return std::string(buffer_.data(), static_cast<std::size_t>(end_ - buffer_.data())); }

    LineWriter() = default;
    // A copied end_ would still point into the source object's buffer, so copying is disabled.
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

private:
    // Left uninitialised, since str() reads only the part before end_. It must be declared before
    // end_, whose initialiser uses it.
    std::array<char, capacity> buffer_;
    char* end_ = buffer_.data();
};

// Counts the longer six-band ending; the plain full stop of the other schemes needs less room.
static_assert(valuePrefix.size() + fixed3MaxChars + suffixChars + tolerancePrefix.size() + plainMaxChars +
                  coefficientPrefix.size() + plainMaxChars + coefficientUnit.size() <=
              LineWriter::capacity);
static_assert(rangePrefix.size() + 2 * (fixed3MaxChars + suffixChars) + rangeMiddle.size() + rangeEnd.size() <=
              LineWriter::capacity);

std::string firstLine(const Evaluation& e) {
    LineWriter line;
    line.text(valuePrefix).fixed3(e.val).text(e.ek).text(tolerancePrefix).plain(e.tolerance);
    if (e.tempCoefficient) {
        line.text(coefficientPrefix).plain(*e.tempCoefficient).text(coefficientUnit);
    } else {
        line.text(firstLineEnd);
    }
    return line.str();
}

std::string secondLine(const Evaluation& e) {
    LineWriter line;
    line.text(rangePrefix).fixed3(e.t1).text(e.ek).text(rangeMiddle).fixed3(e.t2).text(e.ek).text(rangeEnd);
    return line.str();
}

}  // namespace

Evaluation evaluateBands(BandScheme scheme, const SlotColours& colours) {
    const std::span<const BandSlot> slots = slotsOf(scheme);
    // Band order puts slot 5 third; look every slot up by number instead.
    std::array<TableNumber, 7> bySlot{};
    // Index 0 stays unused, and slots the scheme lacks keep a whole 0.
    for (const BandSlot& slot : slots) bySlot[static_cast<std::size_t>(slot.number)] = lookUp(scheme, slot, colours);

    // Sarı, Mor gives 4 × 10 + 7 = 47; a third digit Siyah then makes it 470.
    std::int64_t significant = wholeValue(bySlot[1]) * 10 + wholeValue(bySlot[2]);
    if (scheme != BandScheme::Bands4) significant = significant * 10 + wholeValue(bySlot[5]);

    // A whole multiplier gives an exact product; a fractional one is a single
    // double multiplication (47 × 0.01 lands just above 0.47, and that is the
    // double shown).
    Evaluation e;
    const TableNumber& multiplier = bySlot[3];
    if (const auto* m = std::get_if<std::int64_t>(&multiplier)) {
        e.val = static_cast<double>(significant * *m);
    } else {
        e.val = static_cast<double>(significant) * std::get<double>(multiplier);
    }

    // The unit is chosen from the unscaled ohms: 4700 becomes 4.7 with K, while 999 stays in R.
    // The top product, 999 × 10^9, becomes 999 with G.
    if (e.val < 1e3) {
        e.ek = "R";
    } else if (e.val < 1e6) {
        e.val /= 1e3;
        e.ek = "K";
    } else if (e.val < 1e9) {
        e.val /= 1e6;
        e.ek = "M";
    } else {
        e.val /= 1e9;
        e.ek = "G";
    }

    // Exactly this order of double operations; the limits keep the unit of
    // the value even when they pass 1000 of it.
    e.tolerance = bySlot[4];
    // For 4.7 K at 5 %, p is 23.5 and q is 0.235, giving 4.465 K to 4.935 K. For 999 R at 5 %, the
    // upper limit is 1048.95, still in R.
    const double p = e.val * asDouble(e.tolerance);
    const double q = p / 100;
    e.t1 = e.val - q;
    e.t2 = e.val + q;

    // Left empty for four and five bands, which makes firstLine end with a plain full stop.
    if (scheme == BandScheme::Bands6) e.tempCoefficient = wholeValue(bySlot[6]);

    e.lines.deger1 = firstLine(e);
    e.lines.deger2 = secondLine(e);
    return e;
}

}  // namespace core
