#pragma once
// The commands of the setup script's [Execute] sections, started one after the other at the end of
// the install run, each waited for.

#include "base/CArray.h"
#include "base/CList.h"

#include <memory>

class CProfileSection;

class CExecuteCommand : public CObject {
public:
    CExecuteCommand() = default;
    CExecuteCommand(const CExecuteCommand& other);
    CExecuteCommand& operator=(const CExecuteCommand&) = delete;

    void ReadSection(const CProfileSection& section);
    void ExpandMacros(const CStringArray& names, const CStringArray& values);
    BOOL MatchesOption(const CString& option) const;
    // Starts the program without a shell and waits for it; a failed start and the exit code are
    // ignored. The "arg" values are the argument vector as they stand, the first one argument zero.
    void Run();

    CString GetOption() const { return m_option; }
    CString GetCommand() const { return m_command; }
    const CStringArray& GetArguments() const { return m_arguments; }

    BOOL m_marked = FALSE;
    BOOL m_synchronous = TRUE;
    CString m_step = "copy";

private:
    // A command without an "option" key matches no option number, "0" included.
    BOOL m_hasOption = FALSE;
    CString m_option;
    CString m_command;
    CStringArray m_arguments;
};

class CExecuteList : public CObList {
public:
    CExecuteList() = default;
    CExecuteList(const CExecuteList& other);
    CExecuteList& operator=(const CExecuteList&) = delete;
    ~CExecuteList() override;

    void AddSection(const CProfileSection& section);
    void Add(std::unique_ptr<CExecuteCommand> command);
    void SelectByOption(const CString& option);
    void ExpandMacros(const CStringArray& names, const CStringArray& values);
    // Runs the marked commands in list order; handing the focus back is the install run's part.
    void RunSelected();
    CExecuteCommand* GetNextCommand(POSITION& pos) const {
        return static_cast<CExecuteCommand*>(CObList::GetNext(pos));
    }
    void RemoveAll();
};
