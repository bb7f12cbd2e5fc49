#include "client/app/GuiFileDialog.h"

#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace QUADRON
{
namespace
{
using Kind = Platform::Desktop::FileDialogRequest::Kind;

std::string popupId(const Platform::Desktop::FileDialogRequest& request) { return request.title + "##fileDialog"; }
}

void GuiFileDialog::ask(const Platform::Desktop::FileDialogRequest& request, Answer answer)
{
    if (m_answer)
    {
        answer(std::string());
        return;
    }
    m_request = request;
    m_answer = std::move(answer);
    m_bPopupOpened = false;
    m_strProblem.clear();
    m_strConfirmOverwrite.clear();
    std::string start = Platform::Desktop::currentDirectory();
    if (!start.empty())
        start += '/';
    std::snprintf(m_path, sizeof(m_path), "%s", start.c_str());
}

std::string GuiFileDialog::chosenName(const Platform::Desktop::FileDialogRequest& request, const std::string& typed,
                                      std::string& problem)
{
    problem.clear();
    std::filesystem::path path(typed);
    if (typed.empty() || path.filename().empty())
    {
        problem = "Give a file name.";
        return std::string();
    }
    std::string name = typed;
    if (request.kind == Kind::Save && !request.defaultExtension.empty() && path.filename().string().find('.') ==
                                                                                 std::string::npos)
        name += "." + request.defaultExtension;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    {
        problem = "The folder does not exist.";
        return std::string();
    }
    if (request.kind == Kind::Open && !std::filesystem::is_regular_file(name, error))
    {
        problem = "The file does not exist.";
        return std::string();
    }
    if (std::filesystem::is_directory(name, error))
    {
        problem = "That is a folder.";
        return std::string();
    }
    return name;
}

void GuiFileDialog::finish(const std::string& path)
{
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    ImGui::CloseCurrentPopup();
    answer(path);
}

void GuiFileDialog::draw()
{
    if (!m_answer)
        return;
    const std::string id = popupId(m_request);
    if (!m_bPopupOpened)
    {
        ImGui::OpenPopup(id.c_str());
        m_bPopupOpened = true;
    }
    if (!ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    for (const Platform::Desktop::FileFilter& filter : m_request.filters)
        ImGui::Text("%s (%s)", filter.description.c_str(), filter.pattern.c_str());
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 30.0f);
    if (ImGui::InputText("##path", m_path, sizeof(m_path)))
        m_strConfirmOverwrite.clear();
    if (!m_strProblem.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", m_strProblem.c_str());
    const bool confirming = !m_strConfirmOverwrite.empty();
    if (confirming)
        ImGui::Text("%s exists; press it again to write over it.", m_strConfirmOverwrite.c_str());
    if (ImGui::Button(m_request.kind == Kind::Save ? "Save" : "Open"))
    {
        const std::string name = chosenName(m_request, m_path, m_strProblem);
        std::error_code error;
        if (name.empty())
            m_strConfirmOverwrite.clear();
        else if (m_request.kind == Kind::Save && std::filesystem::exists(name, error) && m_strConfirmOverwrite != name)
            m_strConfirmOverwrite = name;
        else
        {
            finish(name);
            ImGui::EndPopup();
            return;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        finish(std::string());
    ImGui::EndPopup();
}
}
