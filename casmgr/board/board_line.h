// The board's fax line inside the manager: runs the pending events the
// scheduler hands over as real calls on the local exchange, and files what
// arrives in the receive queue.
//
// The calls themselves run on the FaxLine worker thread; everything here runs
// on the manager's one thread (start, service, activity), so the queue store
// is only ever touched from there.
#pragma once

#include "background_work.h"
#include "config.h"
#include "fax_line.h"
#include "line.h"
#include "page_preparation.h"
#include "queue_store.h"
#include "reception.h"
#include "running_event.h"

#include <memory>

class SipAgent;
class SipLine;
#include <optional>
#include <string>
#include <vector>

struct BoardLineOptions {
    int board = 1;
    std::string number;      // -n: our number on the exchange; empty: none
    bool real_time = false;  // pace calls at 8000 samples a second
    bool ecm = true;
    int max_bit_rate = 14400;
    std::uint16_t t38_port = 0;  // -t: port for calls from T.38 peers; 0: none
    std::optional<LossModel> t38_loss;  // CASMGR_T38_LOSS: tests of lossy networks
};

class BoardLine : public Line {
public:
    BoardLine(QueueStore& store, const ManagerConfig& config, BoardLineOptions options);
    ~BoardLine() override;

    // The worker that prepares pages and decodes received ones; without one
    // (before open) that work runs on the manager's thread.
    void set_worker(Worker* worker) { m_worker = worker; }
    // Prepares the spool directory and starts the line. False with a message.
    bool open(std::string& error);

    bool start(std::uint16_t handle, const Bytes& control_file) override;
    int abort() override;
    const BoardActivity& activity() const override;
    std::optional<FinishedEvent> take_finished() override;
    int descriptor() const override;
    int milliseconds_until_service() const override;
    void service() override;

private:
    bool go_on_line(std::unique_ptr<RunningEvent> event);
    std::uint16_t count_preparation(RunningEvent& event);
    void uncount_preparation(RunningEvent& event);
    void prepare(RunningEvent& event);
    void prepared(std::uint16_t handle, const PreparedPages& pages);
    void end_running_event(const CallOutcome& outcome, bool may_retry);
    bool place(RunningEvent& event);
    void finish(RunningEvent& event, std::uint16_t cas_error, const CallOutcome* outcome);
    bool retry_later(RunningEvent& event, const CallOutcome& outcome);
    void delete_sent_files(const RunningEvent& event, bool success);
    std::string spool_file(const char* kind, const char* extension);
    void clean_spool();
    void refresh_activity() const;

    QueueStore& m_store;
    const ManagerConfig& m_config;
    BoardLineOptions m_options;
    std::string m_spool;
    std::unique_ptr<SipAgent> m_sip_agent;  // the SIP account's user agent; none without one
    std::unique_ptr<SipLine> m_sip_line;    // its calls on the fax line's worker
    std::unique_ptr<FaxLine> m_line;
    Worker* m_worker = nullptr;
    std::unique_ptr<Reception> m_reception;
    std::unique_ptr<RunningEvent> m_running;
    std::vector<FinishedEvent> m_finished;
    unsigned m_spool_counter = 0;
    mutable BoardActivity m_activity;
    ReceptionCommand m_reception_command;
};
