// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_GS1AITABLE_P_H
#define LINVAR_GS1AITABLE_P_H

// The GS1 application identifiers and the form of their values, as GS1's own standard gives them
// (its chapter of Application Identifier definitions, and its table of element strings with a
// predefined length). Plain constexpr data without Qt, so that the generators and the scanner
// can read one table.

namespace Linvar {
namespace Gs1 {

// One AI, or a family of them. ai is the identifier's digits; "[a-b]" stands for one digit from
// a to b ("31[0-6][0-5]": 3100 to 3165, with the last digit 0 to 5).
//
// format lists the value's components in order, separated by spaces. Each is a character set
// and a length, and may have checks after a colon:
//   N  digits           X  GS1 character set 82         Y  character set 39
//   Z  character set 64 (the URL-safe Base64 alphabet and =)
//   14 exactly 14 characters, ..20 one to 20
//   ?  at the start: the component may be left out (only the last ones may)
// Checks: c the GS1 check digit in the last position; d a date YYMMDD; z a date YYMMDD whose
// DD may be 00 (the month's last day); D a date YYYYMMDD; T YYMMDDhhmm; H YYMMDDhh; E
// YYYYMMDDhhmm; t hhmm; m mm or mmss; b 0 or 1; p a piece number and total, NN of NN, the
// piece from 01 to the total; - the character '-'; / the character '/'.
struct AiEntry {
    const char *ai;
    const char *format;
};

constexpr AiEntry AiTable[] = {
    {"00", "N18:c"},          // SSCC
    {"01", "N14:c"},          // GTIN
    {"02", "N14:c"},          // GTIN of contained trade items
    {"03", "N14:c"},          // GTIN of a made-to-order trade item
    {"10", "X..20"},          // batch or lot
    {"11", "N6:z"},           // production date
    {"12", "N6:z"},           // due date
    {"13", "N6:z"},           // packaging date
    {"15", "N6:z"},           // best before
    {"16", "N6:z"},           // sell by
    {"17", "N6:z"},           // expiration date
    {"20", "N2"},             // internal product variant
    {"21", "X..20"},          // serial number
    {"22", "X..20"},          // consumer product variant
    {"235", "X..28"},         // third-party controlled serial extension
    {"240", "X..30"},         // additional product identification
    {"241", "X..30"},         // customer part number
    {"242", "N..6"},          // made-to-order variation
    {"243", "X..20"},         // packaging component number
    {"250", "X..30"},         // secondary serial number
    {"251", "X..30"},         // reference to source entity
    {"253", "N13:c ?X..17"},  // GDTI
    {"254", "X..20"},         // GLN extension component
    {"255", "N13:c ?N..12"},  // GCN
    {"30", "N..8"},           // variable count
    {"31[0-6][0-5]", "N6"},   // trade measures, metric
    {"32[0-9][0-5]", "N6"},   // trade measures, other units
    {"33[0-7][0-5]", "N6"},   // logistic measures, metric
    {"34[0-9][0-5]", "N6"},   // logistic measures, other units
    {"35[0-7][0-5]", "N6"},   // areas and volumes, other units
    {"36[0-9][0-5]", "N6"},   // volumes, other units
    {"37", "N..8"},           // count of trade items
    {"390[0-9]", "N..15"},    // amount payable, local currency
    {"391[0-9]", "N3 N..15"}, // amount payable with ISO currency code
    {"392[0-9]", "N..15"},    // amount payable, single monetary area
    {"393[0-9]", "N3 N..15"}, // amount payable for a variable measure item, with currency
    {"394[0-3]", "N4"},       // percentage discount of a coupon
    {"395[0-5]", "N6"},       // amount payable per unit of measure
    {"400", "X..30"},         // customer's purchase order
    {"401", "X..30"},         // GINC
    {"402", "N17:c"},         // GSIN
    {"403", "X..30"},         // routing code
    {"41[0-7]", "N13:c"},     // GLNs: ship to, bill to, ..., production
    {"420", "X..20"},         // ship-to postal code
    {"421", "N3 X..9"},       // ship-to postal code with country
    {"422", "N3"},            // country of origin
    {"423", "N3 ?N..12"},     // countries of initial processing
    {"424", "N3"},            // country of processing
    {"425", "N3 ?N..12"},     // countries of disassembly
    {"426", "N3"},            // country of full process chain
    {"427", "X..3"},          // country subdivision of origin
    {"4300", "X..35"},        // ship-to company name
    {"4301", "X..35"},        // ship-to contact
    {"430[2-6]", "X..70"},    // ship-to address lines, suburb, locality
    {"4307", "X2"},           // ship-to country code
    {"4308", "X..30"},        // ship-to telephone
    {"4309", "N20"},          // ship-to geolocation
    {"4310", "X..35"},        // return-to company name
    {"4311", "X..35"},        // return-to contact
    {"431[2-6]", "X..70"},    // return-to address lines, suburb, locality
    {"4317", "X2"},           // return-to country code
    {"4318", "X..20"},        // return-to postal code
    {"4319", "X..30"},        // return-to telephone
    {"4320", "X..35"},        // service code description
    {"432[1-3]", "N1:b"},     // dangerous goods, authority to leave, signature required
    {"4324", "N10:T"},        // not before delivery
    {"4325", "N10:T"},        // not after delivery
    {"4326", "N6:d"},         // release date
    {"433[0-3]", "N6 ?X1:-"}, // temperatures, a '-' after a value below zero
    {"7001", "N13"},          // NATO stock number
    {"7002", "X..30"},        // UN/ECE meat carcasses and cuts
    {"7003", "N10:T"},        // expiration date and time
    {"7004", "N..4"},         // active potency
    {"7005", "X..12"},        // catch area
    {"7006", "N6:d"},         // first freeze date
    {"7007", "N6:d ?N6:d"},   // harvest date, or its first and last day
    {"7008", "X..3"},         // species for fishery purposes
    {"7009", "X..10"},        // fishing gear type
    {"7010", "X..2"},         // production method
    {"7011", "N6:d ?N4:t"},   // test by date
    {"7020", "X..20"},        // refurbishment lot
    {"7021", "X..20"},        // functional status
    {"7022", "X..20"},        // revision status
    {"7023", "X..30"},        // GIAI of an assembly
    {"703[0-9]", "N3 X..27"}, // processor approval number with country
    {"7040", "N1 X3"},        // GS1 UIC with extension and importer index
    {"71[0-7]", "X..20"},     // national healthcare reimbursement numbers
    {"723[0-9]", "X2 X..28"}, // certification references
    {"7240", "X..20"},        // protocol
    {"7241", "N2"},           // AIDC media type
    {"7242", "X..25"},        // version control number
    {"7250", "N8:D"},         // date of birth
    {"7251", "N12:E"},        // date and time of birth
    {"7252", "N1"},           // biological sex
    {"7253", "X..40"},        // family name
    {"7254", "X..40"},        // given name
    {"7255", "X..10"},        // name suffix
    {"7256", "X..90"},        // full name
    {"7257", "X..70"},        // address
    {"7258", "N1 X1:/ N1"},   // baby birth sequence
    {"7259", "X..40"},        // baby of family name
    {"8001", "N14"},          // roll products
    {"8002", "X..20"},        // mobile phone identifier
    {"8003", "N14:c ?X..16"}, // GRAI
    {"8004", "X..30"},        // GIAI
    {"8005", "N6"},           // price per unit of measure
    {"8006", "N14:c N4:p"},   // ITIP
    {"8007", "X..34"},        // IBAN
    {"8008", "N8:H ?N..4:m"}, // date and time of production
    {"8009", "X..50"},        // optically readable sensor indicator
    {"8010", "Y..30"},        // component/part identifier
    {"8011", "N..12"},        // CPID serial number
    {"8012", "X..20"},        // software version
    {"8013", "X..25"},        // GMN
    {"8014", "X..25"},        // MUDI
    {"8017", "N18:c"},        // GSRN, provider
    {"8018", "N18:c"},        // GSRN, recipient
    {"8019", "N..10"},        // service relation instance number
    {"8020", "X..25"},        // payment slip reference
    {"8026", "N14:c N4:p"},   // ITIP of contained trade items
    {"8030", "Z..90"},        // digital signature
    {"8110", "X..70"},        // coupon code, North America
    {"8111", "N4"},           // loyalty points of a coupon
    {"8112", "X..70"},        // paperless coupon code, North America
    {"8200", "X..70"},        // extended packaging URL
    {"90", "X..30"},          // mutually agreed between trading partners
    {"9[1-9]", "X..90"},      // company internal
};

// The first two digits of the element strings of a predefined length, and that length (AI and
// value). The table is fixed: it does not grow with new AIs. 23 is listed without a length; its
// one AI in use, (235), is of variable length and so is always ended by FNC1.
struct PredefinedLength {
    const char *prefix;
    int length; // 0: listed, yet no element string of a fixed length starts with it
};

constexpr PredefinedLength PredefinedLengths[] = {
    {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},  {"12", 8},  {"13", 8},
    {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8},  {"19", 8},  {"20", 4},  {"23", 0},
    {"31", 10}, {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
};

// How many digits the AIs a pattern stands for have ("31[0-6][0-5]": 4).
constexpr int patternDigits(const char *pattern)
{
    int digits = 0;
    for (const char *p = pattern; *p; ++digits)
        p += *p == '[' ? 5 : 1;
    return digits;
}

// What the element strings that start with two given digits have in common, for a reader that
// cuts a transmitted string into elements: how many digits their AI has (0: no AI starts with
// them), and the length of the whole element string when the table of predefined lengths fixes
// it (0 when data of variable length follows, ended by GS or the end).
struct AiPrefix {
    int aiDigits = 0;
    int fixedLength = 0;
};

struct AiPrefixTable {
    AiPrefix rows[100];
};

// The digit or the range of digits at pattern's position p, which is moved past it.
struct DigitRange {
    int from = 0;
    int to = 0;
};
constexpr DigitRange digitRangeAt(const char *&p)
{
    if (*p == '[') {
        const DigitRange range{p[1] - '0', p[3] - '0'};
        p += 5;
        return range;
    }
    const int digit = *p++ - '0';
    return {digit, digit};
}

// Whether every AI that starts with the same two digits has the same number of digits, as
// GS1 assigns them, so that those two digits tell a reader where the AI ends.
constexpr bool prefixesFixAiDigits()
{
    int digits[100] = {};
    for (const AiEntry &entry : AiTable) {
        const char *p = entry.ai;
        const DigitRange first = digitRangeAt(p);
        const DigitRange second = digitRangeAt(p);
        for (int a = first.from; a <= first.to; ++a) {
            for (int b = second.from; b <= second.to; ++b) {
                int &known = digits[10 * a + b];
                if (known && known != patternDigits(entry.ai))
                    return false;
                known = patternDigits(entry.ai);
            }
        }
    }
    return true;
}
static_assert(prefixesFixAiDigits(), "AIs that share their first two digits have as many digits");

constexpr AiPrefixTable makeAiPrefixTable()
{
    AiPrefixTable table{};
    for (const AiEntry &entry : AiTable) {
        const char *p = entry.ai;
        const DigitRange first = digitRangeAt(p);
        const DigitRange second = digitRangeAt(p);
        for (int a = first.from; a <= first.to; ++a) {
            for (int b = second.from; b <= second.to; ++b)
                table.rows[10 * a + b].aiDigits = patternDigits(entry.ai);
        }
    }
    for (const PredefinedLength &entry : PredefinedLengths) {
        AiPrefix &row = table.rows[10 * (entry.prefix[0] - '0') + entry.prefix[1] - '0'];
        row.fixedLength = entry.length;
        // The table reserves some prefixes for two-digit AIs not assigned yet (04, 14, 18, 19):
        // their element strings are cut all the same.
        if (!row.aiDigits)
            row.aiDigits = 2;
    }
    return table;
}

// The rows for 00 to 99, from the two tables above.
constexpr AiPrefixTable AiPrefixes = makeAiPrefixTable();

} // namespace Gs1
} // namespace Linvar

#endif
