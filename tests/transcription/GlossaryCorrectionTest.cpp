#include "transcription/GlossaryCorrection.h"
#include "transcription/TextUnicode.h"

#include <gtest/gtest.h>

namespace gc = velto::transcription::GlossaryCorrection;
using velto::transcription::GlossaryTerm;

namespace {

const std::vector<GlossaryTerm> glossary{
    {QString::fromUtf8("Zoë"), {}},
    {"Grafana", {}},
    {"OpenAI", {}},
    {"Kubernetes", {"k8s"}},
    {"Figma", {}},
    {"pH", {}},
};

struct Case {
    const char* in;
    const char* out;
};

}  // namespace

TEST(GlossaryCorrection, CorrectsTheCasesTheRecorderMeets) {
    const Case cases[] = {
        {"zoe said hi", "Zoë said hi"},
        {"ZOE", "Zoë"},
        {"grafana dashboards", "grafana dashboards"},
        {"GRAFANA dashboards", "Grafana dashboards"},
        {"we use Open AI today", "we use OpenAI today"},
        {"Open-AI.", "OpenAI."},
        {"open ai", "open ai"},
        {"the k8s cluster", "the Kubernetes cluster"},
        {"the K8S cluster", "the Kubernetes cluster"},
        {"kubernetis", "Kubernetes"},
        {"Kubernetes's nodes", "Kubernetes nodes"},
        {"figna", "figna"},
        {"Figna file", "Figma file"},
        {"ph", "ph"},
        {"PH is 7", "pH is 7"},
        {"pH", "pH"},
        {"OpenAI and Grafana", "OpenAI and Grafana"},
    };
    for (const auto& c : cases) EXPECT_EQ(gc::correct(QString::fromUtf8(c.in), glossary), QString::fromUtf8(c.out)) << c.in;
}

TEST(GlossaryCorrection, NothingToDo) {
    EXPECT_EQ(gc::correct("hello there", {}), "hello there");
    EXPECT_EQ(gc::correct("", glossary), "");
    EXPECT_EQ(gc::correct("... !!! --", glossary), "... !!! --");
    EXPECT_EQ(gc::correct("Zoë", {{"...", {"--"}}}), QString::fromUtf8("Zoë"));
}

TEST(GlossaryCorrection, DistanceAllowanceGrowsWithTheKeyAndNeedsAnUpperCaseStartBelowEight) {
    // Keys of 8 (1 edit), 10 (2), 15 (3) characters matched from a lower-case start.
    const std::vector<GlossaryTerm> terms{{"Postgres", {}}, {"Salesforce", {}}, {"Confluencewikis", {}}};
    const Case cases[] = {
        {"postgros", "Postgres"},           {"pustgros", "pustgros"},
        {"salesforse", "Salesforce"},       {"saelsfroce", "Salesforce"},  // two transpositions
        {"salesfarsa", "salesfarsa"},       {"confluencewikes", "Confluencewikis"},
        {"cunfluencewykes", "Confluencewikis"}, {"cunfluoncewykes", "cunfluoncewykes"},
        {"xalesforce", "xalesforce"},  // the first character must agree
    };
    for (const auto& c : cases) EXPECT_EQ(gc::correct(c.in, terms), c.out) << c.in;
    // Seven characters: one edit only from an upper-case start; four characters never by distance.
    const std::vector<GlossaryTerm> short_{{"Grafana", {}}, {"Jira", {}}};
    EXPECT_EQ(gc::correct("grafena", short_), "grafena");
    EXPECT_EQ(gc::correct("Grafena", short_), "Grafana");
    EXPECT_EQ(gc::correct("Jora", short_), "Jora");
}

TEST(GlossaryCorrection, AliasesMatchOnlyByEqualKeys) {
    const std::vector<GlossaryTerm> terms{{"Kubernetes", {"kube cluster"}}};
    EXPECT_EQ(gc::correct("the Kube-Cluster is down", terms), "the Kubernetes is down");
    EXPECT_EQ(gc::correct("the Kube Clusters are down", terms), "the Kube Clusters are down");
}

TEST(GlossaryCorrection, WindowsAndOrder) {
    // A two-word term is tried against windows of one to three words, never four.
    const std::vector<GlossaryTerm> twoWords{{"Hugging Face", {}}};
    EXPECT_EQ(gc::correct("HuggingFace rocks", twoWords), "Hugging Face rocks");
    EXPECT_EQ(gc::correct("Hug Ging Face", twoWords), "Hugging Face");
    const std::vector<GlossaryTerm> fourSplit{{"Ab Cd", {}}};
    EXPECT_EQ(gc::correct("A B C D", fourSplit), "A B C D");
    EXPECT_EQ(gc::correct("A B Cd", fourSplit), "Ab Cd");

    // The longest window at the earliest word wins; its words are not tried again.
    const std::vector<GlossaryTerm> overlapping{{"New York Times", {}}, {"York", {}}};
    EXPECT_EQ(gc::correct("new york times and YORK", overlapping), "new york times and York");
    EXPECT_EQ(gc::correct("New york times and YORK", overlapping), "New York Times and York");

    // The first term in glossary order wins, a term before its own aliases.
    const std::vector<GlossaryTerm> rivals{{"Acme", {"acme corp"}}, {"ACME Corp", {}}};
    EXPECT_EQ(gc::correct("Acme Corp", rivals), "Acme");
}

TEST(GlossaryCorrection, ApostrophesStayInsideWords) {
    const std::vector<GlossaryTerm> terms{{"Dont", {}}, {"Zoë", {}}};
    EXPECT_EQ(gc::correct("DON'T do it", terms), "Dont do it");
    EXPECT_EQ(gc::correct("'zoe' said", terms), QString::fromUtf8("'Zoë said"));
    // A possessive adds a character to the word: a three-letter key never matches by distance.
    EXPECT_EQ(gc::correct(QString::fromUtf8("zoe\u2019s cat"), terms), QString::fromUtf8("zoe\u2019s cat"));
}

TEST(GlossaryCorrection, MatchKeyAndEditDistance) {
    EXPECT_EQ(gc::matchKey(QString::fromUtf8("Zoë-Dı Café!")), "zoedicafe");
    EXPECT_EQ(gc::matchKey(QString::fromUtf8("İSTANBUL")), "istanbul");
    EXPECT_EQ(gc::matchKey("..."), "");
    auto chars = [](const char* s) { return velto::transcription::text::characters(QString::fromUtf8(s)); };
    EXPECT_EQ(gc::editDistance(chars("abcd"), chars("abdc"), 5), 1);
    EXPECT_EQ(gc::editDistance(chars(""), chars("abc"), 1), 3);
    EXPECT_EQ(gc::editDistance(chars("kitten"), chars("sitting"), 5), 3);
    EXPECT_EQ(gc::editDistance(chars("kitten"), chars("sitting"), 1), 2);
    EXPECT_EQ(gc::editDistance(chars("e\xCC\x81x"), chars("ex"), 5), 1);
}
