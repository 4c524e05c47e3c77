// Tab-separated and JSON rows.
#include "RowWriter.h"

#include "OutputBuffer.h"
#include "TextForms.h"

#include <cerrno>
#include <unistd.h>

// Writes the buffered bytes in as many write calls as needed, retrying a call interrupted by a
// signal; a write of zero bytes counts as EIO. Once m_error is set, no later flush writes
// anything, so the first failure stays.
bool OutputBuffer::flush() {
    std::string_view rest(m_buffer.data(), m_used);
    while (m_error == 0 && !rest.empty()) {
        ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            m_error = written < 0 ? errno : EIO;
        else
            rest.remove_prefix(static_cast<size_t>(written));
    }
    // The buffer is emptied even after a failure, so unwritten bytes never pile up.
    m_used = 0;
    // errno is set even on success (to zero), so a caller of finish can read the reason from
    // errno.
    errno = m_error;
    return m_error == 0;
}

// Flushes first, then grows the buffer only when one request is larger than the whole buffer.
void OutputBuffer::makeRoom(size_t size) {
    flush();
    if (size > m_buffer.size())
        m_buffer.resize(size);
}

namespace {

template <typename Form> class FormWriter : public RowWriter {
public:
    explicit FormWriter(int fd) : m_out(fd) { m_out.append(Form::kListStart); }

    void beginRow() override {
        // The row count picks the separator: in JSON the first row starts "\n{" and later ones
        // ",\n{", so no comma trails. m_first is reset so the row's first field gets no leading
        // comma or tab.
        m_out.append(m_rows++ == 0 ? Form::kFirstRowStart : Form::kRowStart);
        m_first = true;
    }
    void endRow() override { m_out.append(Form::kRowEnd); }
    void text(std::string_view name, const std::optional<std::string_view>& value) override {
        field(name);
        if (value)
            AppendText<Form>(m_out, *value);
        else
            m_out.append(Form::kNull);
    }
    void number(std::string_view name, uint64_t value) override {
        field(name);
        AppendNumber(m_out, value);
    }
    void flag(std::string_view name, std::optional<bool> value) override {
        field(name);
        // Absent is kNull (an empty field or null); otherwise yes/no or true/false.
        m_out.append(!value ? Form::kNull : *value ? Form::kTrue : Form::kFalse);
    }
    void list(std::string_view name, const std::vector<std::string_view>& values) override {
        field(name);
        m_out.append(Form::kArrayStart);
        // Elements are joined by commas in both forms; the tab form has no brackets.
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            AppendText<Form>(m_out, values[i]);
        }
        m_out.append(Form::kArrayEnd);
    }
    bool writable() const override { return m_out.ok(); }
    bool finish() override {
        // A JSON list without rows ends as "[]\n"; otherwise "\n]\n" closes the last row's line.
        m_out.append(m_rows == 0 ? Form::kEmptyListEnd : Form::kListEnd);
        return m_out.flush();
    }

private:
    void field(std::string_view name) {
        AppendFieldStart<Form>(m_out, name, m_first);
        m_first = false;
    }

    OutputBuffer m_out;
    size_t m_rows = 0;
    bool m_first = true;
};

} // namespace

std::unique_ptr<RowWriter> MakeTabWriter(int fd) {
    return std::make_unique<FormWriter<TabForm>>(fd);
}

std::unique_ptr<RowWriter> MakeJsonWriter(int fd) {
    return std::make_unique<FormWriter<JsonForm>>(fd);
}
