// Field look-up by name remembers where names were found in the kept
// dictionaries; whatever it remembers, every look-up must give the place a
// plain search of that dictionary gives, in kept dictionaries and in others.
#include "datastore/DataDictionary.h"
#include "payroll/RecordValues.h"

#include <gtest/gtest.h>

using namespace datastore;
using namespace payroll;

namespace {

using payroll::fieldPos;

// The place by a plain search: 1-based, case ignored, 0 when absent.
int searchedPos(const Dictionary& dict, const QString& name) {
    // The first match wins, so a name that occurs twice gives its lowest place.
    for (size_t i = 0; i < dict.size(); ++i)
        if (dict[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
    return 0;
}

Dictionary dictionaryOf(std::initializer_list<const char*> names) {
    Dictionary out;
    // Type and width are the same for all fields because only the names matter to these tests.
    for (const char* n : names) out.push_back({QString::fromLatin1(n), 'C', 10, 0, {}});
    return out;
}

TEST(FieldLookup, EveryFieldOfEveryTableIsFoundAtItsPlaceInAnyCase) {
    for (int round = 0; round < 2; ++round) {  // the second round goes by what the first remembered
        for (const QString& table : mainTables()) {
            const Dictionary& dict = payroll::dictionary(table);
            ASSERT_FALSE(dict.empty()) << table.toStdString();
            for (size_t i = 0; i < dict.size(); ++i) {
                const int expected = static_cast<int>(i) + 1;
                EXPECT_EQ(fieldPos(dict, dict[i].name), expected);
                EXPECT_EQ(fieldPos(dict, dict[i].name.toUpper()), expected);
                EXPECT_EQ(fieldPos(dict, dict[i].name.toLower()), expected);
            }
            // An absent name must go on giving 0 in the second round too, after the real names
            // have been looked up.
            EXPECT_EQ(fieldPos(dict, QStringLiteral("NoSuchField")), 0);
        }
    }
}

TEST(FieldLookup, OneLiteralNameAlternatingBetweenDictionariesGivesEachItsOwnPlace) {
    const Dictionary first = dictionaryOf({"Alfa", "Beta", "Gamma", "Delta"});
    const Dictionary second = dictionaryOf({"Delta", "Gamma"});
    const Dictionary third = dictionaryOf({"Alfa"});
    const Dictionary empty;
    struct Case {
        const Dictionary* dict;
        int expected;
    };
    // The same characters each time, as a literal name at one place in the code.
    const Case cases[] = {{&first, 3}, {&second, 2}, {&first, 3},  {&third, 0}, {&empty, 0},
                          {&first, 3}, {&first, 3},  {&second, 2}, {&third, 0}, {&second, 2}};
    for (const Case& c : cases) {
        const QString& name = QStringLiteral("Gamma");
        EXPECT_EQ(fieldPos(*c.dict, name), c.expected);
        EXPECT_EQ(fieldPos(*c.dict, name), searchedPos(*c.dict, name));
    }
}

TEST(FieldLookup, ADictionaryChangedInPlaceOrANameChangedInPlaceIsSearchedAgain) {
    Dictionary dict = dictionaryOf({"Uno", "Dos", "Tres"});
    const QString tres = QStringLiteral("Tres");
    // This look-up comes first so that place 3 can be remembered before the fields change.
    EXPECT_EQ(fieldPos(dict, tres), 3);
    // Same storage, other order: the remembered place holds another field now.
    dict[0].name = QStringLiteral("Tres");
    dict[2].name = QStringLiteral("Uno");
    EXPECT_EQ(fieldPos(dict, tres), 1);
    // Only Tres is left. Uno was at place 3, now past the end, so a remembered place has to be
    // checked against the size before it is used.
    dict.resize(1);
    EXPECT_EQ(fieldPos(dict, QStringLiteral("Uno")), 0);
    EXPECT_EQ(fieldPos(dict, tres), 1);

    // A name whose characters change where they are stored.
    const Dictionary other = dictionaryOf({"Uno", "Dos", "Tres"});
    QString name = QStringLiteral("Dos");
    // A literal's characters are shared constant data, and the first write would move the string
    // to a new buffer. Detaching beforehand gives it its own, so the writes below happen in place.
    name.detach();
    EXPECT_EQ(fieldPos(other, name), 2);
    const QChar* storage = name.constData();
    name[0] = u'U';
    name[1] = u'n';
    name[2] = u'o';
    // If the characters had moved, the next look-up would no longer be about changed text at an
    // unchanged address.
    ASSERT_EQ(name.constData(), storage);
    EXPECT_EQ(fieldPos(other, name), 1);
    name[0] = u'X';
    EXPECT_EQ(fieldPos(other, name), 0);
}

TEST(FieldLookup, ANameChangedWhereItIsStoredIsLookedUpByItsNewText) {
    const Dictionary& nomina = payroll::dictionary(QStringLiteral("HNOMINA"));
    const Dictionary& tablas = payroll::dictionary(QStringLiteral("HTABLAS"));
    QString name = QStringLiteral("Salario");
    name.detach();
    const QChar* storage = name.constData();
    struct Case {
        const char16_t* text;  // written over the same characters
        const Dictionary* dict;
    };
    // Neighbouring cases change only the letter case, one letter, or the dictionary, so an answer
    // carried over from the case before shows up. Each text has seven characters like the first.
    const Case cases[] = {{u"Salario", &nomina}, {u"SALARIO", &nomina}, {u"Xalario", &nomina},
                          {u"Salario", &tablas}, {u"Salario", &nomina}, {u"Liquido", &nomina},
                          {u"TipoCC1", &tablas}, {u"TipoCCT", &tablas}, {u"TipoCCT", &nomina},
                          {u"Xalario", &nomina}, {u"salario", &nomina}};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const QString text = QString::fromUtf16(c.text);
            // Equal length is what lets the text be overwritten without a new buffer.
            ASSERT_EQ(text.size(), name.size());
            for (qsizetype i = 0; i < text.size(); ++i) name[i] = text[i];
            ASSERT_EQ(name.constData(), storage);
            // The plain search gets the separate copy of the text, so the expected place does not
            // depend on the reused buffer.
            EXPECT_EQ(fieldPos(*c.dict, name), searchedPos(*c.dict, text)) << text.toStdString();
        }
    }
    // Salario is in one table and not in the other; otherwise the switches between dictionaries
    // above would prove little.
    EXPECT_GT(fieldPos(nomina, QStringLiteral("Salario")), 0);
    EXPECT_EQ(fieldPos(tablas, QStringLiteral("Salario")), 0);
}

TEST(FieldLookup, ACopyOfAKeptDictionaryChangedAfterwardsIsSearched) {
    Dictionary copy = payroll::dictionary(QStringLiteral("HNOMINA"));
    const QString& name = QStringLiteral("Liquido");
    const int kept = fieldPos(payroll::dictionary(QStringLiteral("HNOMINA")), name);
    // The field must not be first already, or the swap below would leave it where it is.
    ASSERT_GT(kept, 1);
    EXPECT_EQ(fieldPos(copy, name), kept);
    std::swap(copy[0], copy[size_t(kept - 1)]);
    EXPECT_EQ(fieldPos(copy, name), 1);
    // The swap brought Liquido to the front, so this removes it from the copy. The kept dictionary
    // must still give the old place.
    copy.erase(copy.begin());
    EXPECT_EQ(fieldPos(copy, name), 0);
    EXPECT_EQ(fieldPos(payroll::dictionary(QStringLiteral("HNOMINA")), name), kept);
}

TEST(FieldLookup, DictionariesMadeOneAfterAnotherAreEachSearched) {
    // A dictionary destroyed and another made in its place may share storage.
    for (int k = 0; k < 4; ++k) {
        const Dictionary dict =
            k % 2 == 0 ? dictionaryOf({"Cero", "Uno", "Dos"}) : dictionaryOf({"Dos", "Cero"});
        const QString& name = QStringLiteral("Dos");
        EXPECT_EQ(fieldPos(dict, name), k % 2 == 0 ? 3 : 1) << k;
        EXPECT_EQ(fieldPos(dict, QStringLiteral("cero")), k % 2 == 0 ? 1 : 2) << k;
        EXPECT_EQ(fieldPos(dict, QStringLiteral("Uno")), k % 2 == 0 ? 2 : 0) << k;
    }
}

TEST(FieldLookup, ValuesAreReadAndWrittenAtTheirFieldsPlace) {
    const Dictionary first = dictionaryOf({"Alfa", "Beta"});
    const Dictionary second = dictionaryOf({"Beta", "Alfa"});
    // Both records start with two empty values. Alfa is not written in either, which is why it
    // still reads as nil below.
    Values a(2), b(2);
    for (int round = 0; round < 2; ++round) {
        payroll::setValue(first, a, QStringLiteral("Beta"), runtime::Value(QStringLiteral("a-beta")));
        payroll::setValue(second, b, QStringLiteral("Beta"), runtime::Value(QStringLiteral("b-beta")));
        EXPECT_EQ(a[1], runtime::Value(QStringLiteral("a-beta")));
        EXPECT_EQ(b[0], runtime::Value(QStringLiteral("b-beta")));
        EXPECT_EQ(payroll::textOf(first, a, QStringLiteral("beta")), QStringLiteral("a-beta"));
        EXPECT_EQ(payroll::textOf(second, b, QStringLiteral("BETA")), QStringLiteral("b-beta"));
        EXPECT_TRUE(payroll::valueOf(second, b, QStringLiteral("Alfa")).isNil());
        // Beta is the second field but this record holds one value; reading past its end gives nil
        // instead of failing.
        EXPECT_TRUE(payroll::valueOf(first, Values(1), QStringLiteral("Beta")).isNil());
    }
}

}  // namespace
