/*
 * FakeSender keeps each posted request in Sent and answers through a replaceable Answer handler
 * that fails by default. FakeUi records attentions, questions, window openings and clicks, and
 * answers yes/no questions from a prepared list. Tests install handlers first, drive the code,
 * then inspect Sent, With or the recorded lists.
 */
#pragma once
// A stand-in for the transport: it records every request with its settings and answers from a handler.

#include <functional>
#include <string>
#include <vector>

#include "online/client.h"
#include "online/online_steps.h"

namespace zandrel::testing {

// Holds one posted request with its settings, stored as members so later requests leave it
// unchanged.
struct SentRequest {
    TRequest Request;
    TPostSettings Settings;
    std::string Field(const std::string& name) const
    {
        const std::string* v = Request.Find(name);
        return v ? *v : "<none>";
    }
    bool Has(const std::string& name) const { return Request.Find(name) != nullptr; }
};

class FakeSender : public TRequestSender {
public:
    // Until a test replaces it, every exchange fails with the error text "down".
    std::function<TReply(const SentRequest&)> Answer = [](const SentRequest&) { return TReply{false, {}, "down"}; };
    std::vector<SentRequest> Sent;

    TReply Post(const TRequest& request, const TPostSettings& settings) override
    {
        // The request is stored before Answer runs, so a handler sees it as Sent.back() and Sent's
        // size already counts it.
        Sent.push_back({request, settings});
        return Answer(Sent.back());
    }
    // The requests that carry a field of this name.
    std::vector<SentRequest> With(const std::string& name) const
    {
        std::vector<SentRequest> out;
        for (const SentRequest& s : Sent)
            if (s.Has(name))
                out.push_back(s);
        return out;
    }
};

// A successful reply with an empty error text.
inline TReply Reply(std::string body)
{
    return TReply{true, std::move(body), {}};
}

class FakeUi : public TOnlineUi {
public:
    std::vector<std::pair<std::string, std::string>> Attentions;
    std::vector<std::pair<std::string, std::string>> Questions;
    std::vector<bool> Answers;  // answers to the questions, in order; No when they run out
    std::function<void(bool)> AccountWindow = [](bool) {};
    std::function<void(TOnlineState&)> SubmitWindow = [](TOnlineState&) {};
    std::vector<bool> AccountWindowOffers;
    int SubmitWindows = 0;
    int Clicks = 0;

    void ShowAttention(const std::string& line1, const std::string& line2) override
    {
        Attentions.emplace_back(line1, line2);
    }
    bool AskYesNo(const std::string& line1, const std::string& line2) override
    {
        Questions.emplace_back(line1, line2);
        return Questions.size() <= Answers.size() && Answers[Questions.size() - 1];
    }
    // Each opening records the offer flag, then runs the test's hook, which may change state as
    // the real window would.
    void OpenAccountWindow(bool ratedPlayOffered) override
    {
        AccountWindowOffers.push_back(ratedPlayOffered);
        AccountWindow(ratedPlayOffered);
    }
    void OpenSubmitWindow(TOnlineState& state) override
    {
        ++SubmitWindows;
        SubmitWindow(state);
    }
    void PlayClick() override { ++Clicks; }
};

}  // namespace zandrel::testing
